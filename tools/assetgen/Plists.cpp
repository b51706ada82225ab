// The property lists: the four catalogue files under config/ and the two
// particle lists with their textures.
#include "Catalogue.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace gen {
namespace {

// Opens the plist element and leaves it open, so each user adds one root dict or array and the
// closing tag.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// The text goes in unchanged, so it must already be valid inside XML, with characters such as &
// written as entities.
std::string str(const std::string& s) { return "<string>" + s + "</string>"; }
std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
// %g keeps six significant digits and drops trailing zeros, so 150.0 becomes 150 and 0.86 stays
// 0.86. That is ample for these settings and fits easily in the buffer.
std::string real(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string("<real>") + b + "</real>";
}
std::string boolean(bool v) { return v ? "<true/>" : "<false/>"; }

// One entry of the cup or lid array. The first five, ids 0 to 4, are marked free, the same limit
// at which decoScene switches from the free folders for straws and scenes.
std::string cupOrLid(int i, const std::string& behind, const std::string& front) {
    std::ostringstream o;
    o << "\t\t<dict>\n"
      << "\t\t\t<key>id</key>" << integer(i) << "\n"
      << "\t\t\t<key>isFree</key>" << boolean(i < 5) << "\n"
      << "\t\t\t<key>behindName</key>" << str(behind) << "\n"
      << "\t\t\t<key>frontName</key>" << str(front) << "\n"
      << "\t\t</dict>\n";
    return o.str();
}

// key is a bare pointer and is not copied, so it has to point to a string that lives on, such as a
// literal. value holds the finished element with its tags, as made by str, integer or real.
struct Param {
    const char* key;
    std::string value;
};

// Writes the parameters in the order of the vector. Duplicate keys would be written twice, which
// is why changes go through set.
std::string particleList(const std::vector<Param>& params) {
    std::ostringstream o;
    o << kHeader << "<dict>\n";
    for (const auto& p : params) o << "\t<key>" << p.key << "</key>\n\t" << p.value << "\n";
    o << "</dict>\n</plist>\n";
    return o.str();
}

void crumbTexture(Pic& p) {
    cairo_t* cr = p.cr();
    // Light so the start colour of the list tints it; a lumpy crumb.
    std::vector<std::pair<double, double>> pts = {{16, 3}, {26, 8}, {29, 18}, {22, 28}, {10, 27}, {3, 17}, {7, 7}};
    smoothClosed(cr, pts);
    // The bright centre lies up and left of the middle, which gives the crumb a lit side. Every
    // stop is fully opaque, so the shape comes from the path alone.
    cairo_pattern_t* g = cairo_pattern_create_radial(12, 11, 2, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.78, 0.74, 0.7, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sparkleTexture(Pic& p) {
    cairo_t* cr = p.cr();
    // The glow reaches zero alpha at radius 16, the same radius as the circle below, so no hard
    // rim shows at the edge of the picture.
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.3, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    circle(cr, 16, 16, 16);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A thin four-pointed star, 15 long and 3 at the waist, goes over the glow as a solid white
    // core.
    star(cr, 16, 16, 15, 3, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// Common keys of a gravity emitter; the caller overrides what differs.
std::vector<Param> gravityEmitter() {
    // A complete set of keys, so an emitter that overrides nothing still yields a full list. Start
    // and finish are both white, with alpha going from 1 to 0, so particles fade out unless a
    // caller changes that. The name and the texture are left empty for the caller to fill.
    return {{"configName", str("")},
            {"emitterType", integer(0)},
            {"maxParticles", integer(20)},
            {"duration", real(0.1)},
            {"particleLifespan", real(0.6)},
            {"particleLifespanVariance", real(0.2)},
            {"angle", real(90)},
            {"angleVariance", real(180)},
            {"speed", real(150)},
            {"speedVariance", real(50)},
            {"gravityx", real(0)},
            {"gravityy", real(-500)},
            {"radialAcceleration", real(0)},
            {"radialAccelVariance", real(0)},
            {"tangentialAcceleration", real(0)},
            {"tangentialAccelVariance", real(0)},
            {"sourcePositionx", real(0)},
            {"sourcePositiony", real(0)},
            {"sourcePositionVariancex", real(10)},
            {"sourcePositionVariancey", real(10)},
            {"startParticleSize", real(16)},
            {"startParticleSizeVariance", real(6)},
            {"finishParticleSize", real(8)},
            {"finishParticleSizeVariance", real(2)},
            {"rotationStart", real(0)},
            {"rotationStartVariance", real(180)},
            {"rotationEnd", real(360)},
            {"rotationEndVariance", real(90)},
            {"startColorRed", real(1)},
            {"startColorGreen", real(1)},
            {"startColorBlue", real(1)},
            {"startColorAlpha", real(1)},
            {"startColorVarianceRed", real(0)},
            {"startColorVarianceGreen", real(0)},
            {"startColorVarianceBlue", real(0)},
            {"startColorVarianceAlpha", real(0)},
            {"finishColorRed", real(1)},
            {"finishColorGreen", real(1)},
            {"finishColorBlue", real(1)},
            {"finishColorAlpha", real(0)},
            {"finishColorVarianceRed", real(0)},
            {"finishColorVarianceGreen", real(0)},
            {"finishColorVarianceBlue", real(0)},
            {"finishColorVarianceAlpha", real(0)},
            {"maxRadius", real(0)},
            {"maxRadiusVariance", real(0)},
            {"minRadius", real(0)},
            {"minRadiusVariance", real(0)},
            {"rotatePerSecond", real(0)},
            {"rotatePerSecondVariance", real(0)},
            {"blendFuncSource", integer(770)},
            {"blendFuncDestination", integer(771)},
            {"textureFileName", str("")}};
}

// Replaces the value in place, so the order of the list stays the same. Keys are compared as text
// and not by pointer.
void set(std::vector<Param>& ps, const char* key, std::string v) {
    for (auto& p : ps)
        if (std::string(p.key) == key) {
            p.value = std::move(v);
            return;
        }
    // An unknown key is appended instead of rejected, so a misspelt one ends up as an extra entry
    // while the default stays in force.
    ps.push_back({key, std::move(v)});
}

}  // namespace

// Writes the four lists from the counts and tables of the catalogue, so adding an entry there
// carries through to the files. The tags are put together by hand, and every array or dict opened
// in a stream has to be closed in the same stream.
void makeConfig(Pack& pack) {
    std::ostringstream cl;
    cl << kHeader << "<dict>\n\t<key>cup</key>\n\t<array>\n";
    // The id is the loop index, so ids run from 0 without gaps and follow the catalogue order;
    // cups and lids each start again at 0.
    for (int i = 0; i < kCupCount; ++i) cl << cupOrLid(i, cupBehindName(i), cupFrontName(i));
    cl << "\t</array>\n\t<key>lid</key>\n\t<array>\n";
    for (int i = 0; i < kLidCount; ++i) cl << cupOrLid(i, lidBehindName(i), lidFrontName(i));
    cl << "\t</array>\n</dict>\n</plist>\n";
    pack.text("config/cupandlid.plist", cl.str());

    // Both flavour lists are filled by one loop, so entry i of the one and entry i of the other
    // describe the same flavour. Neither file stores an id, so this shared order is the only link
    // between them.
    std::ostringstream ts, hsb;
    ts << kHeader << "<dict>\n\t<key>flavor</key>\n\t<array>\n";
    // The root here is a bare array, unlike the other lists, which have a dict at the root.
    hsb << kHeader << "<array>\n";
    for (int i = 0; i < kFlavourCount; ++i) {
        const Flavour& f = flavour(i);
        ts << "\t\t<dict>\n\t\t\t<key>IconName</key>" << str(f.icon) << "\n\t\t\t<key>name</key>" << str(f.name)
           << "\n\t\t</dict>\n";
        hsb << "\t<dict>\n\t\t<key>h</key>" << integer(f.h) << "\n\t\t<key>s</key>" << integer(f.s)
            << "\n\t\t<key>b</key>" << integer(f.b) << "\n\t</dict>\n";
    }
    ts << "\t</array>\n</dict>\n</plist>\n";
    hsb << "</array>\n</plist>\n";
    pack.text("config/taste_select.plist", ts.str());
    pack.text("config/flavorhsb.plist", hsb.str());

    std::ostringstream deco;
    deco << kHeader << "<dict>\n";
    // The key is also the name of the category, and the number says how many entries it gets.
    // Scenes have a count of their own.
    const std::pair<const char*, int> cats[5] = {{"sprinkles", kDecoCount},
                                                 {"fruits", kDecoCount},
                                                 {"sticker", kDecoCount},
                                                 {"straw", kDecoCount},
                                                 {"scenes", kSceneCount}};
    for (const auto& [key, n] : cats) {
        deco << "\t<key>" << key << "</key>\n\t<array>\n";
        // Each category is simply the numbers 0 to n - 1, the same numbers that appear in picture
        // names such as straw7.png.
        for (int i = 0; i < n; ++i) deco << "\t\t" << integer(i) << "\n";
        deco << "\t</array>\n";
    }
    deco << "</dict>\n</plist>\n";
    pack.text("config/decoration.plist", deco.str());
}

// Saves two small textures and two emitter lists that refer to them. The lists give the bare file
// name, so texture and list must stay together in config/.
void makeParticles(Pack& pack) {
    Pic crumb(32, 32), sparkle(32, 32);
    crumbTexture(crumb);
    sparkleTexture(sparkle);
    pack.png("config/biting_crumb.png", crumb, "particles");
    pack.png("config/coin_sparkle.png", sparkle, "particles");

    // Crumbs: a short burst of brown bits that fall away from the bite.
    auto bite = gravityEmitter();
    set(bite, "configName", str("biting"));
    set(bite, "maxParticles", integer(18));
    set(bite, "duration", real(0.12));
    set(bite, "startColorRed", real(0.86));
    set(bite, "startColorGreen", real(0.62));
    set(bite, "startColorBlue", real(0.38));
    set(bite, "startColorVarianceRed", real(0.1));
    set(bite, "startColorVarianceGreen", real(0.1));
    set(bite, "startColorVarianceBlue", real(0.1));
    set(bite, "finishColorRed", real(0.75));
    set(bite, "finishColorGreen", real(0.5));
    set(bite, "finishColorBlue", real(0.3));
    set(bite, "textureFileName", str("biting_crumb.png"));
    // The pull of -500 and the speed come from the shared defaults. With the finish alpha left at
    // 0, the crumbs turn a little darker and fade out as they drop.
    pack.text("config/biting.plist", particleList(bite));

    // Coin sparkle: golden glints bursting outwards, added on top (one, one).
    auto coin = gravityEmitter();
    set(coin, "configName", str("cointparticle"));
    set(coin, "maxParticles", integer(40));
    set(coin, "duration", real(0.3));
    set(coin, "particleLifespan", real(0.8));
    set(coin, "particleLifespanVariance", real(0.3));
    set(coin, "angleVariance", real(360));
    set(coin, "speed", real(170));
    set(coin, "speedVariance", real(60));
    set(coin, "gravityy", real(-120));
    set(coin, "sourcePositionVariancex", real(6));
    set(coin, "sourcePositionVariancey", real(6));
    set(coin, "startParticleSize", real(30));
    set(coin, "startParticleSizeVariance", real(10));
    set(coin, "finishParticleSize", real(6));
    set(coin, "rotationEnd", real(180));
    set(coin, "startColorGreen", real(0.84));
    set(coin, "startColorBlue", real(0.3));
    set(coin, "startColorVarianceGreen", real(0.1));
    set(coin, "finishColorBlue", real(0.7));
    set(coin, "blendFuncDestination", integer(1));
    set(coin, "textureFileName", str("coin_sparkle.png"));
    // Red stays at the default 1, so the glints start at (1, 0.84, 0.3) and pale to (1, 1, 0.7)
    // while fading. The weaker pull of -120 and the longer life let them spread further before
    // they sink.
    pack.text("config/cointparticle.plist", particleList(coin));
}

}  // namespace gen
