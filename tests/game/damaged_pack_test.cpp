// A damaged content pack: each case breaks one file of a copy of the pack
// (missing, empty, cut short, garbage), boots the game on it and plays from
// loading through home into the game. Nothing may crash or hang, home must
// never be a dead end, and the broken file is named in exactly one log line
// however often it is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "2d/Scene.h"
#include "2d/Transition.h"
#include "frame/GameController.h"
#include "scenes/HomeLayer.h"
#include "scenes/LoadingLayer.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"
#include "ui/ControlButton.h"

using namespace engine;
using frosttest::GameHarness;
namespace fs = std::filesystem;

namespace {

enum class Damage { Missing, Empty, CutShort, Garbage };

struct DamagedFile {
    const char* name;
    const char* file;  // in the pack
    Damage damage;
};

void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

// The pack is copied as hard links (cheap); a damaged file is replaced, never
// written through, so the real pack is not touched.
void damage(const std::string& path, Damage kind) {
    std::string bytes;
    if (kind == Damage::CutShort) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() / 3);
    }
    if (kind == Damage::Garbage) bytes = "<?xml version=\"1.0\"?><plist><dict><key>cup</key><array><dict>\x01\xff";
    fs::remove(path);
    if (kind != Damage::Missing) std::ofstream(path, std::ios::binary) << bytes;
}

class DamagedPack : public ::testing::TestWithParam<DamagedFile> {
protected:
    void SetUp() override {
        _pack = _tmp.path() + "/pack";
        fs::copy(FROSTCUP_SOURCE_ASSETS, _pack, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        damage(_pack + "/" + GetParam().file, GetParam().damage);
        GameHarness::Options o;
        o.assetRoot = _pack;
        o.draw = false;  // time, actions and touches run the same, faster
        game = std::make_unique<GameHarness>(o);
    }

    Node* rootLayer() const {
        Scene* scene = game->runningScene();
        if (auto* fade = dynamic_cast<TransitionScene*>(scene)) scene = fade->getInScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }

    size_t linesNaming(const std::string& file) const {
        const auto lines = game->log().lines();
        return static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(file) != std::string::npos; }));
    }

    frosttest::TempDir _tmp;
    std::string _pack;
    std::unique_ptr<GameHarness> game;
};

TEST_P(DamagedPack, GamePlaysOnAndNamesTheFileOnce) {
    game->advance(LoadingLayer::kShowSeconds + GameController::kFadeDuration + 0.1f);
    auto* home = dynamic_cast<HomeLayer*>(rootLayer());
    ASSERT_NE(home, nullptr) << "loading still hands over to home";
    ASSERT_NE(home->getPlayBtn(), nullptr);
    EXPECT_GT(home->getPlayBtn()->getPreferredSize().width, 0) << "the play button can be tapped";

    // Into the game and back home twice: every use of the file meets it again.
    for (int round = 0; round < 2; ++round) {
        game->tap(Vec2(321.5f, 276));
        game->advance(GameController::kFadeDuration + 0.5f);
        EXPECT_EQ(dynamic_cast<HomeLayer*>(rootLayer()), nullptr) << "play leaves home (round " << round << ")";
        GameController::getInstance()->enterHomeScene();
        game->advance(GameController::kFadeDuration + 0.5f);
        ASSERT_NE(dynamic_cast<HomeLayer*>(rootLayer()), nullptr);
    }
    EXPECT_EQ(linesNaming(GetParam().file), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPack,
    ::testing::Values(DamagedFile{"PlayPictureMissing", "ui/home/btn_start.png", Damage::Missing},
                      DamagedFile{"PlayPictureEmpty", "ui/home/btn_start.png", Damage::Empty},
                      DamagedFile{"HomeBackgroundCutShort", "home/bg.jpg", Damage::CutShort},
                      DamagedFile{"HomeCupCutShort", "home/cup.png", Damage::CutShort},
                      DamagedFile{"StartSoundEmpty", "sound/start.mp3", Damage::Empty},
                      DamagedFile{"MusicEmpty", "sound/bgmusic.mp3", Damage::Empty},
                      DamagedFile{"MascotMissing", "loading/Export/mimbo/mimbo.ExportJson", Damage::Missing},
                      DamagedFile{"MascotArmMissing", "loading/Export/mimbo/arm.png", Damage::Missing},
                      DamagedFile{"FontMissing", "fonts/BRLNSDB.TTF", Damage::Missing},
                      DamagedFile{"CatalogueGarbage", "config/cupandlid.plist", Damage::Garbage}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

}  // namespace
