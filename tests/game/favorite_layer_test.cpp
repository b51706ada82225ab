// The favourites wall and its big picture, driven as a player would over a
// storage holding saved drinks: the two-column layout, edit mode, deleting
// with yes and no, the viewer's frame, modality and e-mail requests, leaving
// by button and key, and damaged files that must not leave broken cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/WorkCounters.h"
#include "event/KeyCode.h"
#include "frame/AppDelegate.h"
#include "frame/DaxVisibleRect.h"
#include "frame/FavoriteManager.h"
#include "frame/GameController.h"
#include "platform/Image.h"
#include "platform/ImageLoadJob.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scenes/BigPictureLayer.h"
#include "scenes/FavoriteAdapter.h"
#include "scenes/FavoriteLayer.h"
#include "scenes/HomeLayer.h"
#include "scenes/LoadingLayer.h"
#include "support/DrinkPictures.h"
#include "support/GameHarness.h"
#include "support/StandInHost.h"
#include "support/TempDir.h"
#include "ui/ControlButton.h"
#include "ui/MenuItem.h"
#include "ui/Scale9Sprite.h"
#include "widgets/VelGridView.h"

using namespace engine;
using frosttest::AudioCall;
using frosttest::GameHarness;
namespace fs = std::filesystem;

namespace {

// Compared whole with the body of each mail, the line break at the end included.
const char* const kBody =
    "Check out the Slushy I just made! Download the app from the link below and see if you can make a better "
    "one!\n";

// Content size and conversion both use the node's own space, which starts at its lower left
// corner, so the anchor point plays no part.
Vec2 worldCentre(Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

// Lists the files directly in the folder, so the thumbnail folder inside it is not counted. A
// missing folder gives an empty list. Sorting is needed because a directory is read in no fixed
// order.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Boots the game onto home over a storage with the given saved drinks, then
// opens the wall with home's favourites button.
class FavoriteWall : public ::testing::Test {
protected:
    void open(const std::vector<std::string>& drinks) {
        for (const std::string& name : drinks) frosttest::placeFavorite(pictures, name);
        game = std::make_unique<GameHarness>();
        game->advance(LoadingLayer::kShowSeconds + GameController::kFadeDuration + 0.1f);
        ASSERT_NE(dynamic_cast<HomeLayer*>(game->findByName("HomeLayer")), nullptr);
        game->tap(Vec2(514.5f, 273.5f));  // home's favourites button
        game->frame();
        ASSERT_NE(wall(), nullptr) << "the favourites button did not push the wall";
        game->clearAudioCalls();
    }
    FavoriteLayer* wall() const { return dynamic_cast<FavoriteLayer*>(game->findByName("FavoriteLayer")); }
    std::vector<MenuItem*> cells() const { return wall()->getGridView()->getMenuItemsVector(); }
    Node* mark(size_t cell) const { return cells().at(cell)->getChildByTag(FavoriteAdapter::kDeleteMarkTag); }
    BigPictureLayer* viewer() const {
        for (Node* child : wall()->getChildren())
            if (auto* v = dynamic_cast<BigPictureLayer*>(child)) return v;
        return nullptr;
    }
    void tapAt(const Vec2& world) {
        game->headless().tap(world);
        game->frame();
    }
    void tapNode(Node* node) { tapAt(worldCentre(node)); }
    // A thumbnail's tap, then the frame its picture is decoded for (the
    // worker's time passes in a blink here).
    void openCell(size_t cell) {
        tapNode(cells().at(cell));
        ImageLoadJob::waitAll();
        game->frame();
    }
    bool played(const std::string& sound) const {
        for (const AudioCall& c : game->audioCalls())
            if (c.call == "playEffect" && c.arg == sound) return true;
        return false;
    }
    std::string editPicture() const {
        Scale9Sprite* bg = wall()->getEditButton()->getBackgroundSpriteForState(Control::State::NORMAL);
        return bg && bg->getTexture() ? bg->getTexture()->getPath() : "";
    }

    // The order of these members matters. The host needs the folder's path, and as members are
    // destroyed in reverse, the game goes first while host and folder still exist.
    frosttest::TempDir storage;
    frosttest::StandInHost host{storage.path()};
    const std::string pictures = storage.path() + "/RoDoroza/fav";
    std::unique_ptr<GameHarness> game;
};

bool endsWith(const std::string& s, const std::string& tail) {
    // The length is tested first; with a tail longer than s the subtraction would wrap round to a
    // huge position.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(FavoriteWall, ThreeDrinksFillTwoColumnsOfThumbnailCells) {
    open({"100.png", "200.png", "300.png"});
    const std::vector<MenuItem*> items = cells();
    ASSERT_EQ(items.size(), 3u);
    // The columns are measured from the grid's left edge: 88 + 192 + 80 + 192 + 88 fills the 640
    // of the design width.
    const float gridLeft = wall()->getGridView()->convertToWorldSpace(Vec2::ZERO).x;
    std::vector<Vec2> corner;
    for (MenuItem* item : items) {
        EXPECT_FLOAT_EQ(item->getContentSize().width, 192);
        EXPECT_FLOAT_EQ(item->getContentSize().height, 288);
        corner.push_back(item->convertToWorldSpace(Vec2::ZERO));
    }
    EXPECT_NEAR(corner[0].x - gridLeft, 88, 0.01f) << "left margin";
    EXPECT_NEAR(corner[1].x - corner[0].x, 192 + 80, 0.01f) << "one cell and the gap";
    EXPECT_NEAR(corner[1].y, corner[0].y, 0.01f) << "first row";
    EXPECT_NEAR(corner[2].x, corner[0].x, 0.01f) << "second row, left column";
    // y grows upwards, so the first row has the larger y. One cell of 288 and a gap of 40 make
    // 328.
    EXPECT_NEAR(corner[0].y - corner[2].y, 288 + 40, 0.01f);
    EXPECT_EQ(wall()->getPicturePaths().front(), pictures + "/100.png");

    Node* frame = nullptr;
    // The cell's frame is the child drawn behind it, at order -1.
    for (Node* child : items[0]->getChildren())
        if (child->getLocalZOrder() == -1) frame = child;
    ASSERT_NE(frame, nullptr);
    // The frame is 10 points larger than the cell each way, 202 to 192 and 298 to 288, which
    // leaves a border of 5 on each side.
    EXPECT_FLOAT_EQ(frame->getContentSize().width, 202);
    EXPECT_FLOAT_EQ(frame->getContentSize().height, 298);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_FALSE(mark(i)->isVisible()) << "marks start hidden";
}

TEST_F(FavoriteWall, EditShowsTheMarksAndDoneHidesThem) {
    open({"1.png", "2.png"});
    // Only the end of the path is compared, as its start depends on where the content lies.
    EXPECT_TRUE(endsWith(editPicture(), "favorite/btn_edit.png"));
    tapNode(wall()->getEditButton());
    EXPECT_TRUE(wall()->getIsEditing());
    EXPECT_TRUE(mark(0)->isVisible() && mark(1)->isVisible());
    EXPECT_TRUE(endsWith(editPicture(), "favorite/btn_done.png"));
    EXPECT_TRUE(played("sound/previous.mp3"));
    tapNode(wall()->getEditButton());
    EXPECT_FALSE(wall()->getIsEditing());
    EXPECT_FALSE(mark(0)->isVisible() || mark(1)->isVisible());
    EXPECT_TRUE(endsWith(editPicture(), "favorite/btn_edit.png"));
}

// The question's frame and buttons load behind the wall while it shows (and
// stay through its sweep of unused textures): the tap that asks decodes nothing.
TEST_F(FavoriteWall, TheDeleteQuestionsPicturesAreLoadedBeforeTheTap) {
    open({"1.png", "2.png"});
    game->advance(GameController::kFadeDuration + 0.1f);
    ImageLoadJob::waitAll();  // the workers' time: frames pass here in a blink
    game->advance(0.2f);
    tapNode(wall()->getEditButton());
    const WorkCounters before = workCounters();
    tapNode(mark(1));
    ASSERT_NE(wall()->getDeleteDialog(), nullptr);
    EXPECT_EQ((workCounters() - before).decodes, 0u);
}

TEST_F(FavoriteWall, DeleteAsksFirstNoKeepsEverythingYesDeletesThatDrinkOnly) {
    open({"1.png", "2.png", "3.png"});
    tapNode(wall()->getEditButton());
    tapNode(mark(1));
    ASSERT_NE(wall()->getDeleteDialog(), nullptr);
    // The dialog carries the index of the cell as its tag; that is how the answer finds its drink.
    EXPECT_EQ(wall()->getDeleteDialog()->getTag(), 1);
    EXPECT_EQ(wall()->getDeleteDialog()->getLocalZOrder(), FavoriteLayer::kDialogZOrder);
    tapNode(wall()->getDeleteDialog()->getNoButton());
    EXPECT_EQ(wall()->getDeleteDialog(), nullptr);
    EXPECT_EQ(namesIn(pictures).size(), 3u);
    EXPECT_EQ(namesIn(pictures + "/thumbnail").size(), 3u);

    // Starts the record afresh, so the delete sound found below belongs to the Yes.
    game->clearAudioCalls();
    tapNode(mark(1));
    ASSERT_NE(wall()->getDeleteDialog(), nullptr);
    tapNode(wall()->getDeleteDialog()->getYesButton());
    EXPECT_EQ(wall()->getDeleteDialog(), nullptr);
    EXPECT_TRUE(played("sound/delete.mp3"));
    EXPECT_EQ(namesIn(pictures), (std::vector<std::string>{"1.png", "3.png"}));
    // Picture and thumbnail must go together, or one would be left without the other.
    EXPECT_EQ(namesIn(pictures + "/thumbnail"), (std::vector<std::string>{"1.png", "3.png"}));
    EXPECT_EQ(wall()->getPicturePaths(), (std::vector<std::string>{pictures + "/1.png", pictures + "/3.png"}));
    ASSERT_EQ(cells().size(), 2u);
    EXPECT_TRUE(wall()->getIsEditing());
    EXPECT_TRUE(mark(0)->isVisible() && mark(1)->isVisible()) << "the new cells show their marks";

    // The marks of the new cells carry the new indices.
    tapNode(mark(1));
    // After the first deletion cell 1 holds 3.png, which had index 2 before. A mark that kept its
    // old index would point past the two drinks left.
    tapNode(wall()->getDeleteDialog()->getYesButton());
    EXPECT_EQ(namesIn(pictures), std::vector<std::string>{"1.png"});
}

TEST_F(FavoriteWall, DeletingTheOnlyDrinkLeavesAnEmptyWallStillEditing) {
    open({"7.png"});
    tapNode(wall()->getEditButton());
    tapNode(mark(0));
    tapNode(wall()->getDeleteDialog()->getYesButton());
    // The grid has to accept an empty list, and edit mode ends only by the button, not because
    // nothing is left to delete.
    EXPECT_TRUE(cells().empty());
    EXPECT_TRUE(namesIn(pictures).empty());
    EXPECT_TRUE(wall()->getIsEditing());
    EXPECT_TRUE(endsWith(editPicture(), "favorite/btn_done.png"));
}

TEST_F(FavoriteWall, TheBigPictureIsFramedModalAndSendsOneMailPerTap) {
    open({"1.png", "2.png"});
    tapNode(wall()->getEditButton());  // a thumbnail opens the viewer in edit mode too
    openCell(0);
    BigPictureLayer* big = viewer();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getLocalZOrder(), FavoriteLayer::kBigPictureZOrder);
    EXPECT_EQ(big->getPicPath(), pictures + "/1.png");
    EXPECT_FLOAT_EQ(big->getPicture()->getContentSize().width * big->getPicture()->getScale(), 512);
    EXPECT_FLOAT_EQ(big->getFrame()->getContentSize().width, 527);
    EXPECT_FLOAT_EQ(big->getFrame()->getContentSize().height, 783);
    // The whole wall lies in shade under the frame.
    ASSERT_NE(big->getBackdrop(), nullptr);
    EXPECT_EQ(big->getBackdrop()->getContentSize(), DaxVisibleRect::getRealDesignSize());
    EXPECT_LT(big->getBackdrop()->getLocalZOrder(), big->getFrame()->getLocalZOrder());

    // Modal: the wall's buttons, thumbnails and marks below do nothing.
    tapNode(wall()->getChildByName("BackBtn"));
    ASSERT_NE(wall(), nullptr);
    openCell(1);
    int viewers = 0;
    for (Node* child : wall()->getChildren()) viewers += dynamic_cast<BigPictureLayer*>(child) != nullptr;
    EXPECT_EQ(viewers, 1);
    tapNode(mark(1));
    EXPECT_EQ(wall()->getDeleteDialog(), nullptr);

    Node* email = big->getChildByName("EmailBtn");
    ASSERT_NE(email, nullptr);
    tapNode(email);
    tapNode(email);
    ASSERT_EQ(host.mails.size(), 2u);
    for (const frosttest::MailRequest& mail : host.mails) {
        EXPECT_EQ(mail.subject, "Check out my Slushy");
        EXPECT_EQ(mail.body, kBody);
        EXPECT_EQ(mail.filePath, pictures + "/1.png");
    }
    EXPECT_EQ(viewer(), big) << "the viewer stays open";
    tapNode(big->getChildByName("CloseBtn"));
    EXPECT_EQ(viewer(), nullptr);
}

// The tapped drink decodes on a worker and its viewer opens on the frame it
// is in: the main thread decodes nothing from the tap to the open viewer
// (its buttons were loaded behind the wall), and the viewer shows the same
// picture a load on the tap would have given it.
TEST_F(FavoriteWall, TheBigPictureDecodesOnAWorkerAndOpensWhenItIsIn) {
    open({"1.png", "2.png"});
    game->advance(GameController::kFadeDuration + 0.1f);
    ImageLoadJob::waitAll();
    game->advance(0.2f);
    const WorkCounters before = workCounters();
    wall()->menuItemClickedCallBack(0, nullptr, 1);
    EXPECT_TRUE(wall()->isOpeningViewer());
    EXPECT_EQ(viewer(), nullptr) << "not before its picture is in";
    wall()->menuItemClickedCallBack(0, nullptr, 0);  // a second tap meanwhile is dropped
    ImageLoadJob::waitAll();
    game->frame();
    EXPECT_EQ((workCounters() - before).decodes, 0u);
    BigPictureLayer* big = viewer();
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(wall()->isOpeningViewer());
    EXPECT_EQ(big->getPicPath(), pictures + "/2.png");
    Texture2D* shown = big->getPicture()->getTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPath(), pictures + "/2.png");
    Image direct;
    ASSERT_TRUE(direct.initWithImageFile(pictures + "/2.png"));
    EXPECT_EQ(shown->getPixelsWide(), direct.getWidth());
    EXPECT_EQ(shown->getPixelsHigh(), direct.getHeight());
    int viewers = 0;
    for (Node* child : wall()->getChildren()) viewers += dynamic_cast<BigPictureLayer*>(child) != nullptr;
    EXPECT_EQ(viewers, 1);
}

// A drink deleted while its picture decodes opens no viewer, and its
// picture does not come back into the texture cache.
TEST_F(FavoriteWall, ADrinkDeletedWhileItsPictureDecodesOpensNothing) {
    open({"1.png", "2.png"});
    wall()->menuItemClickedCallBack(0, nullptr, 0);
    ASSERT_TRUE(wall()->isOpeningViewer());
    wall()->onDeleteClicked(0);
    ASSERT_NE(wall()->getDeleteDialog(), nullptr);
    tapNode(wall()->getDeleteDialog()->getYesButton());
    ImageLoadJob::waitAll();
    game->frame();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(wall()->isOpeningViewer());
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey(pictures + "/1.png"), nullptr);
    EXPECT_EQ(wall()->getPicturePaths(), (std::vector<std::string>{pictures + "/2.png"}));
}

// The delete question holds a viewer whose picture is in; a No lets it open.
TEST_F(FavoriteWall, AViewerDecodedBehindTheDeleteQuestionOpensAfterANo) {
    open({"1.png", "2.png"});
    wall()->menuItemClickedCallBack(0, nullptr, 0);
    wall()->onDeleteClicked(1);
    ASSERT_NE(wall()->getDeleteDialog(), nullptr);
    ImageLoadJob::waitAll();
    game->frame();
    EXPECT_EQ(viewer(), nullptr) << "not over the question";
    tapNode(wall()->getDeleteDialog()->getNoButton());
    game->frame();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->getPicPath(), pictures + "/1.png");
    EXPECT_EQ(wall()->getPicturePaths().size(), 2u);
}

TEST_F(FavoriteWall, BackButtonPlaysItsSoundAndTheBackKeyDoesNot) {
    open({});
    EXPECT_TRUE(cells().empty());
    game->key(int(KeyCode::KEY_BACK));
    game->frameThroughUncover();
    EXPECT_EQ(wall(), nullptr);
    EXPECT_NE(game->findByName("HomeLayer"), nullptr) << "popped back to home";
    EXPECT_FALSE(played("sound/previous.mp3"));

    GameController::getInstance()->enterFavoriteScene();
    game->frame();
    ASSERT_NE(wall(), nullptr);
    tapNode(wall()->getChildByName("BackBtn"));
    game->frameThroughUncover();
    EXPECT_EQ(wall(), nullptr);
    EXPECT_TRUE(played("sound/previous.mp3"));
}

TEST_F(FavoriteWall, DamagedFilesLeaveNoBrokenCell) {
    // Whole-looking files (right start and end) whose insides are garbage.
    auto damage = [](const std::string& path) {
        std::string bytes = "\x89PNG\r\n\x1a\n" + std::string(100, 'x');
        bytes += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        std::ofstream(path, std::ios::binary) << bytes;
    };
    frosttest::placeFavorite(pictures, "1.png");
    frosttest::placeFavorite(pictures, "2.png");
    damage(pictures + "/thumbnail/1.png");  // no thumbnail to show: the drink is left out
    damage(pictures + "/2.png");            // the thumbnail shows, the big picture cannot
    open({"3.png"});
    EXPECT_EQ(wall()->getPicturePaths(), (std::vector<std::string>{pictures + "/2.png", pictures + "/3.png"}));
    ASSERT_EQ(cells().size(), 2u);
    openCell(0);
    EXPECT_EQ(viewer(), nullptr) << "a picture that does not load opens nothing";
    EXPECT_TRUE(game->log().contains("cannot show"));
    EXPECT_FALSE(wall()->isOpeningViewer());
    openCell(1);
    EXPECT_NE(viewer(), nullptr);
    EXPECT_EQ(namesIn(pictures).size(), 3u) << "nothing is deleted for being damaged";
}

TEST_F(FavoriteWall, ADrinkSavedTheWayTheShareSceneSavesShowsOnTheNextOpening) {
    open({"1.png"});
    tapNode(wall()->getChildByName("BackBtn"));
    game->frameThroughUncover();
    ASSERT_EQ(wall(), nullptr);
    // The share scene's favourite button: the drink at the real design size, thumbnails at 0.3.
    FavoriteManager::getInstance()->setThumbScale(0.3f);
    AppDelegate::setTimeSource([] { return AppDelegate::WallTime{1000, 0}; });  // names the drink 1000000
    bool saved = false;
    FavoriteManager::getInstance()->saveToFavorite(
        frosttest::twoToneDrink(640, 960), [&](bool ok) { saved = ok; }, FavoriteLayer::kFolder);
    ASSERT_TRUE(saved);
    game->tap(Vec2(514.5f, 273.5f));
    game->frame();
    ASSERT_NE(wall(), nullptr);
    ASSERT_EQ(cells().size(), 2u);
    AppDelegate::setTimeSource(nullptr);
    EXPECT_EQ(wall()->getPicturePaths(), (std::vector<std::string>{pictures + "/1.png", pictures + "/1000000.png"}));
}
