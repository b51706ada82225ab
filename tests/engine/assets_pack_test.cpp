// Checks the committed content pack: every picture the game names exists with
// the expected format and size (table in tests/fixtures/asset_manifest.txt),
// the property lists parse with the expected counts and name files that
// exist, the particle lists, the armature, the sounds and the font are usable.
#include <gtest/gtest.h>

#include <png.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The root is fixed at compile time by a macro. Names from the manifest and the property lists are
// joined to it by assetPath, and the total size check walks the whole folder below it.
const std::string kRoot = FROSTCUP_SOURCE_ASSETS;

std::string assetPath(const std::string& rel) { return kRoot + "/" + rel; }

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers check
// the size before they index. The cap lets a signature check read 4 or 16 bytes instead of a whole
// sound.
std::vector<uint8_t> readFile(const std::string& path, size_t maxBytes = SIZE_MAX) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> out;
    if (!f) return out;
    f.seekg(0, std::ios::end);
    // The length comes from the position at the end of the file, so the stream must be moved back
    // to the start before reading. With a cap of 16 a 5000-byte file gives 16 bytes and a 3-byte
    // file gives 3.
    size_t n = std::min<size_t>(static_cast<size_t>(f.tellg()), maxBytes);
    f.seekg(0);
    out.resize(n);
    f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
    return out;
}

// The defaults double as the failure result: an unreadable or unknown file keeps an empty format
// and a size of 0 x 0, which the checks then reject.
struct Header {
    std::string format;  // "png", "jpg" or "" when neither
    int width = 0, height = 0;
};

// Joins four bytes with the highest first, the order PNG uses: 00 00 01 68 gives 360. The casts
// come before the shifts because a plain byte would be promoted to a signed int and could be
// shifted into its sign bit.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads the picture size from the PNG IHDR chunk or the JPEG frame header.
Header readHeader(const std::string& path) {
    Header h;
    // A megabyte is read rather than a few bytes because a JPEG may carry long metadata segments
    // before the frame header that holds its size.
    std::vector<uint8_t> d = readFile(path, 1 << 20);
    static const uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // IHDR has to be the first PNG chunk: 8 signature bytes, 4 of length, the name at 12, width at
    // 16 and height at 20. So 24 bytes are the least that hold both numbers.
    if (d.size() >= 24 && std::memcmp(d.data(), pngSig, 8) == 0 && std::memcmp(d.data() + 12, "IHDR", 4) == 0) {
        h.format = "png";
        h.width = static_cast<int>(be32(&d[16]));
        h.height = static_cast<int>(be32(&d[20]));
        return h;
    }
    if (d.size() >= 4 && d[0] == 0xff && d[1] == 0xd8) {
        size_t i = 2;
        // Walks from segment to segment. The bound keeps the furthest byte read below, i + 8,
        // inside the data even when the file is cut short.
        while (i + 9 < d.size()) {
            // Each segment must begin with 0xff. Anything else means the walk has lost its place,
            // and the header goes back with no format.
            if (d[i] != 0xff) return h;
            uint8_t m = d[i + 1];
            size_t len = (size_t(d[i + 2]) << 8) | d[i + 3];
            // Frame headers use markers c0 to cf, but c4, c8 and cc in that range are other things
            // and hold no picture size, so they are stepped over.
            bool sof = (m >= 0xc0 && m <= 0xcf) && m != 0xc4 && m != 0xc8 && m != 0xcc;
            if (sof) {
                h.format = "jpg";
                // One precision byte follows the length, then the height and only after it the
                // width, the reverse of the PNG order.
                h.height = (d[i + 5] << 8) | d[i + 6];
                h.width = (d[i + 7] << 8) | d[i + 8];
                return h;
            }
            // The stored length counts its own two bytes but not the two marker bytes. A segment
            // at 2 with length 16 therefore leads to the next one at 20.
            i += 2 + len;
        }
    }
    return h;
}

struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // There is no range check, and a failed decode leaves px empty, so tests assert the width
    // before they call this. With w = 300 the alpha of (2, 2) is at (2 * 300 + 2) * 4 + 3 = 2411.
    uint8_t alphaAt(int x, int y) const { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

// A failure at either stage gives an empty picture with w = 0, so the width assertion in the
// caller also catches a missing or damaged file.
Rgba decodePng(const std::string& path) {
    Rgba out;
    png_image img;
    // libpng's simplified reader needs the struct zeroed and its version set before the first
    // call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
    // Asking for RGBA makes libpng convert palette, grey and opaque pictures, so alpha is the
    // fourth byte whatever the file holds. It must be set before the buffer is sized, since
    // PNG_IMAGE_SIZE depends on the format.
    img.format = PNG_FORMAT_RGBA;
    out.px.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    out.w = static_cast<int>(img.width);
    out.h = static_cast<int>(img.height);
    return out;
}

// ---- the manifest ----
struct Expect {
    // One picture the pack must hold. The rule decides how width and height are compared; see
    // sizeFits.
    std::string path, format, rule;
    int width = 0, height = 0;
};

// Expands every {a..b} in a path into its numbers.
void expand(const std::string& path, std::vector<std::string>& out) {
    static const std::regex range(R"(\{(\d+)\.\.(\d+)\})");
    std::smatch m;
    // Only the first range is replaced in each call, and the recursion deals with the rest. A path
    // with no range left is finished and goes to the output.
    if (!std::regex_search(path, m, range)) {
        out.push_back(path);
        return;
    }
    int a = std::stoi(m[1]), b = std::stoi(m[2]);
    // "a{1..2}_b{3..4}.png" gives a1_b3, a1_b4, a2_b3 and a2_b4. Both ends are included, and
    // leading zeros are lost: {01..02} gives 1 and 2.
    for (int i = a; i <= b; ++i) expand(m.prefix().str() + std::to_string(i) + m.suffix().str(), out);
}

// A missing manifest gives an empty list without a complaint here, so the caller has to check the
// count. An unreadable line is reported and skipped, so one run shows every bad line.
std::vector<Expect> loadManifest() {
    std::vector<Expect> out;
    std::ifstream f(std::string(FROSTCUP_TEST_FIXTURES) + "/asset_manifest.txt");
    std::string line;
    // Paths may hold spaces ("minigame/Handy Tool.png"): the last four fields are fixed.
    static const std::regex row(R"(^(.*\S)\s+(png|jpg)\s+(\d+)\s+(\d+)\s+(exact|about|max)\s*$)");
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::smatch m;
        if (!std::regex_match(line, m, row)) {
            ADD_FAILURE() << "unreadable manifest line: " << line;
            continue;
        }
        std::vector<std::string> paths;
        expand(m[1], paths);
        // The values follow the member order of Expect (path, format, rule, width, height), not
        // the column order, which is why m[5] comes before m[3]. All pictures of one range share
        // the same expectation.
        for (const auto& p : paths) out.push_back({p, m[2], m[5], std::stoi(m[3]), std::stoi(m[4])});
    }
    return out;
}

bool sizeFits(const Expect& e, int w, int h) {
    if (e.rule == "exact") return w == e.width && h == e.height;
    // The size is an upper limit, yet it must also be positive, or an unreadable picture of 0 x 0
    // would pass.
    if (e.rule == "max") return w > 0 && h > 0 && w <= e.width && h <= e.height;
    // What is left is "about", as the row pattern lets no fourth rule through. Each side may be
    // 0.6 to 1.6 times the wanted one: for 200, both 125 and 310 fit, 110 and 330 do not.
    auto near = [](int got, int want) { return got >= want * 0.6 && got <= want * 1.6; };
    return near(w, e.width) && near(h, e.height);
}

TEST(AssetsPack, EveryNamedPictureHasItsFormatAndSize) {
    std::vector<Expect> all = loadManifest();
    // Without this check an empty list would make the loop below pass with nothing tested.
    ASSERT_GT(all.size(), 400u) << "manifest not found or truncated";
    for (const auto& e : all) {
        SCOPED_TRACE(e.path);
        // A missing file ends the test at once, while a wrong format or size is noted and the loop
        // goes on to the next picture.
        ASSERT_TRUE(fs::exists(assetPath(e.path))) << "missing";
        Header h = readHeader(assetPath(e.path));
        EXPECT_EQ(h.format, e.format);
        EXPECT_TRUE(sizeFits(e, h.width, h.height))
            << h.width << " x " << h.height << " against " << e.rule << " " << e.width << " x " << e.height;
    }
}

TEST(AssetsPack, HeaderReaderRejectsFilesThatAreNotPictures) {
    fs::path tmp = fs::temp_directory_path() / "frostcup_not_a_picture.png";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before it
    // is read back. The .png name shows that the bytes decide the format, not the extension.
    std::ofstream(tmp) << "plain text, not a picture";
    Header h = readHeader(tmp.string());
    EXPECT_EQ(h.format, "");
    fs::remove(tmp);
    Header jpg = readHeader(assetPath("home/bg.jpg"));
    EXPECT_EQ(jpg.format, "jpg");
    EXPECT_EQ(jpg.width, 768);
}

// ---- property lists ----
pugi::xml_node plistRoot(pugi::xml_document& doc, const std::string& rel) {
    // The nodes handed back are handles into doc, so the caller must keep doc alive for as long as
    // it uses them.
    pugi::xml_parse_result r = doc.load_file(assetPath(rel).c_str());
    // A function that returns a value cannot use ASSERT, so after a failed load it carries on with
    // null nodes. Their names are empty and they have no children, which the callers' own
    // assertions catch.
    EXPECT_TRUE(r) << rel << ": " << r.description();
    pugi::xml_node plist = doc.child("plist");
    EXPECT_TRUE(plist) << rel << " has no <plist>";
    return plist.first_child();
}

// The value node that follows <key>name</key> in a dictionary.
pugi::xml_node dictValue(pugi::xml_node dict, const std::string& name) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (name == k.text().get()) return k.next_sibling();
    // A null node is harmless to query: its name and text are empty strings. That lets callers
    // chain lookups and see a missing key as a failed comparison.
    return {};
}

std::vector<pugi::xml_node> elements(pugi::xml_node array) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = array.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) out.push_back(n);
    return out;
}

TEST(AssetsPack, CupAndLidListNamesTwoLayerPicturesForEveryItem) {
    pugi::xml_document doc;
    pugi::xml_node root = plistRoot(doc, "config/cupandlid.plist");
    ASSERT_STREQ(root.name(), "dict");
    // The key of a list, the number of items in it and the size that both layers of an item must
    // have.
    struct Case {
        const char* key;
        size_t count;
        int w, h;
    };
    for (const Case& c : {Case{"cup", 29, 360, 520}, Case{"lid", 29, 400, 200}}) {
        SCOPED_TRACE(c.key);
        pugi::xml_node arr = dictValue(root, c.key);
        ASSERT_STREQ(arr.name(), "array");
        auto items = elements(arr);
        ASSERT_EQ(items.size(), c.count);
        // A set drops repeats, so two items that share a front picture would leave 28 names
        // instead of 29.
        std::set<std::string> fronts;
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_STREQ(items[i].name(), "dict");
            EXPECT_STREQ(dictValue(items[i], "id").name(), "integer");
            // A property list writes a boolean as an empty <true/> or <false/> element, so the
            // value is the name of the node and not its text.
            std::string free = dictValue(items[i], "isFree").name();
            EXPECT_TRUE(free == "true" || free == "false");
            for (const char* layer : {"behindName", "frontName"}) {
                pugi::xml_node v = dictValue(items[i], layer);
                ASSERT_STREQ(v.name(), "string");
                Header h = readHeader(assetPath(v.text().get()));
                EXPECT_EQ(h.format, "png") << v.text().get();
                EXPECT_EQ(h.width, c.w);
                EXPECT_EQ(h.height, c.h);
            }
            fronts.insert(dictValue(items[i], "frontName").text().get());
        }
        EXPECT_EQ(fronts.size(), c.count) << "every item has its own picture";
    }
}

TEST(AssetsPack, CupFrontsLetTheSlushShowThrough) {
    // The middle of a cup front is translucent plastic; its outline is solid.
    pugi::xml_document doc;
    auto cups = elements(dictValue(plistRoot(doc, "config/cupandlid.plist"), "cup"));
    ASSERT_FALSE(cups.empty());
    for (auto& cup : cups) {
        std::string rel = dictValue(cup, "frontName").text().get();
        SCOPED_TRACE(rel);
        Rgba img = decodePng(assetPath(rel));
        ASSERT_EQ(img.w, 360);
        int clear = 0, total = 0;
        // The grid takes 30 rows of 14 points, 420 in all, from the middle of the cup. More than
        // 210 of them must have an alpha below 200.
        for (int y = 120; y < 420; y += 10)
            for (int x = 110; x < 250; x += 10, ++total)
                if (img.alphaAt(x, y) < 200) ++clear;
        EXPECT_GT(clear, total / 2) << "the slush would be hidden";
        int solid = 0;
        // The row at y = 260 is half of the 520-pixel height. One fully opaque pixel anywhere in
        // it is enough to count as a wall.
        for (int x = 0; x < img.w; ++x) solid = std::max(solid, int(img.alphaAt(x, 260)));
        EXPECT_EQ(solid, 255) << "no solid wall at mid height";
    }
}

TEST(AssetsPack, SlushMaskIsOpaqueInsideAndClearOutside) {
    Rgba mask = decodePng(assetPath("pickjuice/mask.png"));
    Rgba slush = decodePng(assetPath("pickjuice/yeti.png"));
    ASSERT_EQ(mask.w, 300);
    ASSERT_EQ(slush.w, 300);
    EXPECT_EQ(mask.alphaAt(150, 250), 255);  // inside the cup
    EXPECT_EQ(mask.alphaAt(150, 50), 255);   // inside the dome
    EXPECT_EQ(mask.alphaAt(2, 430), 0);      // outside the tapered bottom
    EXPECT_EQ(mask.alphaAt(2, 2), 0);
    EXPECT_EQ(slush.alphaAt(150, 434), 255);  // the slush fills its picture below the wavy top
    EXPECT_EQ(slush.alphaAt(150, 200), 255);
    Rgba clearBox = decodePng(assetPath("spriteButton/dec_zoom_box_clear.png"));
    ASSERT_EQ(clearBox.w, 367);
    // Starting at 3 in steps of 4 visits the alpha bytes alone; the colour under them does not
    // matter. The width is asserted first because an empty buffer would pass this loop.
    for (size_t i = 3; i < clearBox.px.size(); i += 4) ASSERT_EQ(clearBox.px[i], 0) << "clear box must be invisible";
}

TEST(AssetsPack, FlavourListsMatchAndGiveDistinctColours) {
    pugi::xml_document tdoc, hdoc;
    pugi::xml_node taste = plistRoot(tdoc, "config/taste_select.plist");
    auto flavours = elements(dictValue(taste, "flavor"));
    ASSERT_EQ(flavours.size(), 19u);
    for (auto& f : flavours) {
        pugi::xml_node icon = dictValue(f, "IconName");
        ASSERT_STREQ(icon.name(), "string");
        // Icon names in this list are relative to the flavour folder, unlike the cup and lid
        // names, which start at the asset root.
        std::string rel = std::string("pickjuice/flavor/") + icon.text().get();
        EXPECT_EQ(readHeader(assetPath(rel)).format, "png") << rel;
    }
    pugi::xml_node hsb = plistRoot(hdoc, "config/flavorhsb.plist");
    ASSERT_STREQ(hsb.name(), "array");
    auto triples = elements(hsb);
    // There may be more colours than flavours, but not fewer. The spare ones must be distinct as
    // well, since the final count covers every triple.
    ASSERT_GE(triples.size(), flavours.size());
    std::set<std::vector<int>> seen;
    for (auto& t : triples) {
        std::vector<int> v;
        for (const char* k : {"h", "s", "b"}) {
            pugi::xml_node n = dictValue(t, k);
            ASSERT_STREQ(n.name(), "integer") << k;
            v.push_back(n.text().as_int());
        }
        EXPECT_GE(v[0], -360);
        EXPECT_LE(v[0], 360);
        for (int i : {1, 2}) {
            EXPECT_GE(v[i], -100);
            EXPECT_LE(v[i], 100);
        }
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), triples.size()) << "two flavours share one colour";
}

TEST(AssetsPack, DecorationCountsMatchTheRandomPicks) {
    pugi::xml_document doc;
    pugi::xml_node root = plistRoot(doc, "config/decoration.plist");
    // The counts are exact in both directions, so adding an item to a list means changing its
    // number here too.
    const std::map<std::string, size_t> counts = {
        {"sprinkles", 19}, {"fruits", 19}, {"sticker", 19}, {"straw", 19}, {"scenes", 14}};
    for (const auto& [key, n] : counts) {
        pugi::xml_node arr = dictValue(root, key);
        ASSERT_STREQ(arr.name(), "array") << key;
        EXPECT_EQ(elements(arr).size(), n) << key;
    }
}

TEST(AssetsPack, ParticleListsCarryEmitterKeysAndTheirTextures) {
    const char* required[] = {"maxParticles",
                              "duration",
                              "emitterType",
                              "particleLifespan",
                              "speed",
                              "angle",
                              "gravityx",
                              "gravityy",
                              "startColorRed",
                              "startColorAlpha",
                              "finishColorAlpha",
                              "startParticleSize",
                              "finishParticleSize",
                              "blendFuncSource",
                              "blendFuncDestination",
                              "textureFileName"};
    for (const char* rel : {"config/biting.plist", "config/cointparticle.plist"}) {
        SCOPED_TRACE(rel);
        pugi::xml_document doc;
        pugi::xml_node root = plistRoot(doc, rel);
        ASSERT_STREQ(root.name(), "dict");
        // A missing key gives a null node, which counts as false. EXPECT lets one run name all the
        // missing keys.
        for (const char* k : required) EXPECT_TRUE(dictValue(root, k)) << k;
        EXPECT_GT(dictValue(root, "maxParticles").text().as_int(), 0);
        EXPECT_GT(dictValue(root, "particleLifespan").text().as_double(), 0.0);
        double duration = dictValue(root, "duration").text().as_double();
        EXPECT_GT(duration, 0.0) << "a burst must end so the system removes itself";
        std::string tex = dictValue(root, "textureFileName").text().get();
        // The texture is looked up beside the list that names it, not from the asset root: one
        // named in config/biting.plist must lie in config.
        fs::path texPath = fs::path(assetPath(rel)).parent_path() / tex;
        EXPECT_EQ(readHeader(texPath.string()).format, "png") << texPath;
    }
}

TEST(AssetsPack, LoadingArmatureIsALoopingMimboWithItsParts) {
    std::string rel = "loading/Export/mimbo/mimbo.ExportJson";
    std::vector<uint8_t> text = readFile(assetPath(rel));
    ASSERT_FALSE(text.empty());
    // The last argument turns exceptions off, so bad text gives a discarded value that the next
    // line can assert on.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not JSON";
    // value() returns the given default when the field is absent, so a missing field fails the
    // comparison instead of throwing.
    EXPECT_EQ(j.value("format", ""), "frost-armature");
    EXPECT_EQ(j.value("version", 0), 1);
    const nlohmann::json* mimbo = nullptr;
    for (const auto& a : j["armatures"])
        if (a.value("name", "") == "mimbo") mimbo = &a;
    ASSERT_NE(mimbo, nullptr);
    std::set<std::string> names;
    fs::path dir = fs::path(assetPath(rel)).parent_path();
    for (const auto& b : (*mimbo)["bones"]) {
        std::string parent = b.value("parent", "");
        // The set holds just the bones read so far, so this demands that a parent be listed before
        // its children. A root bone has an empty parent.
        EXPECT_TRUE(parent.empty() || names.count(parent)) << "parent after child: " << b.value("name", "");
        names.insert(b.value("name", ""));
        std::string image = b.value("image", "");
        if (!image.empty()) {
            EXPECT_EQ(readHeader((dir / image).string()).format, "png") << image;
        }
    }
    ASSERT_FALSE((*mimbo)["animations"].empty());
    const auto& anim = (*mimbo)["animations"][0];
    EXPECT_TRUE(anim.value("loop", false));
    double duration = anim.value("duration", 0.0);
    EXPECT_GT(duration, 0.5);
    for (const auto& [bone, keys] : anim["tracks"].items()) {
        // Tracks are keyed by bone name, so each key must match one of the bones collected above.
        EXPECT_TRUE(names.count(bone)) << bone;
        double last = -1;
        for (const auto& k : keys) {
            double t = k.value("t", -1.0);
            // Key times may repeat but not go back, and none may lie beyond the end: 0, 0.5, 0.5,
            // 1 is accepted in an animation of one second.
            EXPECT_GE(t, last) << bone;
            EXPECT_LE(t, duration) << bone;
            last = t;
        }
    }
}

TEST(AssetsPack, EverySoundIsAnEncodedFileOfItsFormat) {
    const char* mp3s[] = {"loading", "bgmusic", "gamemusic", "start", "previous", "next",   "unlock",
                          "cupup",   "cupdown", "lidcome",   "lidgo", "drink",    "eat",    "delete",
                          "dingzi",  "use10",   "use20",     "free",  "win",      "failed", "star"};
    for (const char* name : mp3s) {
        std::string rel = std::string("sound/") + name + ".mp3";
        std::vector<uint8_t> d = readFile(assetPath(rel), 16);
        ASSERT_GE(d.size(), 4u) << rel;
        bool id3 = d[0] == 'I' && d[1] == 'D' && d[2] == '3';
        // An MP3 starts with an ID3 tag or directly with a frame, whose first eleven bits are all
        // set: 0xff and then the top three bits of the next byte, as in ff fb.
        bool sync = d[0] == 0xff && (d[1] & 0xe0) == 0xe0;
        EXPECT_TRUE(id3 || sync) << rel << " is not MPEG audio";
    }
    std::vector<uint8_t> m4a = readFile(assetPath("sound/pour_slushy.m4a"), 16);
    ASSERT_GE(m4a.size(), 8u);
    // An MPEG-4 file opens with a four-byte box size, so the type name to look for is in bytes 4
    // to 7.
    EXPECT_EQ(std::string(m4a.begin() + 4, m4a.begin() + 8), "ftyp");
    // Music loops are long, effects short: compare sizes of the encodings.
    EXPECT_GT(fs::file_size(assetPath("sound/bgmusic.mp3")), 10 * fs::file_size(assetPath("sound/star.mp3")));
}

TEST(AssetsPack, FontIsATrueTypeFileWithItsLicence) {
    std::vector<uint8_t> d = readFile(assetPath("fonts/BRLNSDB.TTF"), 4);
    ASSERT_EQ(d.size(), 4u);
    // These four bytes are the version tag of a font with TrueType outlines. "OTTO" marks one with
    // CFF outlines, and "true" is an older tag for TrueType.
    bool ttf = d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0;
    bool otf = std::memcmp(d.data(), "OTTO", 4) == 0 || std::memcmp(d.data(), "true", 4) == 0;
    EXPECT_TRUE(ttf || otf);
    std::vector<uint8_t> lic = readFile(assetPath("fonts/LICENSE-OFL.txt"));
    std::string text(lic.begin(), lic.end());
    EXPECT_NE(text.find("OPEN FONT LICENSE"), std::string::npos);
}

TEST(AssetsPack, PackStaysLean) {
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(kRoot))
        if (e.is_regular_file()) total += e.file_size();
    // The limit is 40 MiB, or 41943040 bytes, over every regular file below the root, including
    // those that no other test names.
    EXPECT_LT(total, 40u * 1024 * 1024);
}

}  // namespace
