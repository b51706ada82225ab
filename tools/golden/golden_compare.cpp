// Compares a screenshot with its golden reference, or makes the reference.
//
//   golden_compare check  SHOT.png REFERENCE.png   exit 0 when they match
//   golden_compare update SHOT.png REFERENCE.png   writes the reference
//
// References are kept at a quarter of the screen's width and height (box
// averaged), so they stay small in the repository and the comparison looks at
// what a player sees, not at Mesa's rounding of single pixels. A pixel of the
// reduced pictures differs when one of its channels is off by more than
// kChannelTolerance; the shot matches when at most kDifferingShare of the
// pixels differ. A moved, missing or recoloured button or icon covers far
// more than that. On a mismatch the difference picture is written next to the
// shot (SHOT.diff.png: the shot reduced and greyed, differing pixels red).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GoldenCompare.h"
#include "platform/Image.h"

namespace {

using golden::Picture;

bool load(const std::string& path, Picture& out) {
    engine::Image image;
    if (!image.initWithImageFile(path)) return false;
    out.width = image.getWidth();
    out.height = image.getHeight();
    out.rgba.assign(image.getData(), image.getData() + image.getDataLen());
    return true;
}

bool save(const std::string& path, const Picture& p) {
    engine::Image image;
    return image.initWithRawData(p.rgba.data(), p.rgba.size(), p.width, p.height) && image.saveToFile(path, true);
}

std::string diffPath(const std::string& shot) {
    const std::string stem = shot.size() > 4 ? shot.substr(0, shot.size() - 4) : shot;
    return stem + ".diff.png";
}

int check(const std::string& shotPath, const std::string& refPath) {
    Picture shot, ref;
    if (!load(shotPath, shot)) {
        std::fprintf(stderr, "golden: cannot read the shot %s\n", shotPath.c_str());
        return 2;
    }
    if (!load(refPath, ref)) {
        std::fprintf(stderr, "golden: no reference %s (make one with scripts/refresh-golden)\n", refPath.c_str());
        return 1;
    }
    const Picture small = golden::reduce(shot);
    if (small.width != ref.width || small.height != ref.height) {
        std::fprintf(stderr, "golden: %s reduces to %dx%d, the reference %s is %dx%d\n", shotPath.c_str(), small.width,
                     small.height, refPath.c_str(), ref.width, ref.height);
        return 1;
    }
    Picture diff;
    double share = 0;
    const bool same = golden::matches(small, ref, &share, &diff);
    if (same) {
        std::printf("golden: %s matches %s (%.2f%% of pixels differ)\n", shotPath.c_str(), refPath.c_str(),
                    share * 100);
        return 0;
    }
    save(diffPath(shotPath), diff);
    std::fprintf(stderr, "golden: %s differs from %s in %.2f%% of its pixels (at most %.2f%% allowed); see %s\n",
                 shotPath.c_str(), refPath.c_str(), share * 100, golden::kDifferingShare * 100,
                 diffPath(shotPath).c_str());
    return 1;
}

int update(const std::string& shotPath, const std::string& refPath) {
    Picture shot;
    if (!load(shotPath, shot)) {
        std::fprintf(stderr, "golden: cannot read the shot %s\n", shotPath.c_str());
        return 2;
    }
    if (!save(refPath, golden::reduce(shot))) {
        std::fprintf(stderr, "golden: cannot write %s\n", refPath.c_str());
        return 2;
    }
    std::printf("golden: wrote %s\n", refPath.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: golden_compare check|update SHOT.png REFERENCE.png\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "check") return check(argv[2], argv[3]);
    if (mode == "update") return update(argv[2], argv[3]);
    std::fprintf(stderr, "golden_compare: unknown mode %s\n", mode.c_str());
    return 2;
}
