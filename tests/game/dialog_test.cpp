// The modal dialog: which buttons answer for each type, the tag read at press
// time, the darkening overlay that swallows every touch, the text layout, and
// a dialog that still works when its pictures or font are missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "frame/DaxVisibleRect.h"
#include "support/CaseName.h"
#include "support/Headless.h"
#include "support/LogCapture.h"
#include "ui/ControlButton.h"
#include "ui/Label.h"
#include "widget_test_assets.h"
#include "widgets/Dialog.h"
#include "widgets/SpriteButton.h"

using namespace engine;

namespace {

// Frame 520 x 400 centred on the 640 x 960 canvas: its origin is (60, 280),
// so the buttons at y 100 inside it sit at y 380 on screen.
const Vec2 kYesAt(410, 380);
const Vec2 kNoAt(230, 380);
// Half way between No and Yes. With the others 90 points away on either side, a tap here reaches
// neither of them.
const Vec2 kOkAt(320, 380);
// Left of and below the frame's origin, so only the darkening overlay lies here.
const Vec2 kOutsideFrame(40, 60);

// One answer of the dialog. The sender is kept just to be compared with the dialog's buttons, not
// to be used later.
struct Report {
    std::string button;
    int tag;
    Ref* sender;
};

// Writes the answers down in order and leaves the dialog where it is, so a test can press again.
struct RecordingDelegate : DialogDelegate {
    std::vector<Report> reports;
    void btnYesClicked(int tag, Ref* s) override { reports.push_back({"yes", tag, s}); }
    void btnNoClicked(int tag, Ref* s) override { reports.push_back({"no", tag, s}); }
    void btnOkClicked(int tag, Ref* s) override { reports.push_back({"ok", tag, s}); }
};

// Puts the dialog's pictures and font into the test's own content folder, which lets a test take
// some away before it creates a dialog.
class DialogTest : public widgettest::WidgetSceneTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(widgettest::writePicture(root, "dialog/frame.png", 520, 400));
        for (const char* b : {"dialog/yes.png", "dialog/no.png", "dialog/ok.png"})
            ASSERT_TRUE(widgettest::writePicture(root, b, 150, 80, Color4B(40, 160, 60, 255)));
        ASSERT_TRUE(widgettest::writePicture(root, "under.png", 60, 60));
        ASSERT_TRUE(widgettest::installFont(root));
        // The overlay and the centring go by this design area, so it has to be set before any
        // dialog is created.
        DaxVisibleRect::setupVisibleRect(640, 960);
        runScene();
    }

    // Returns null when the dialog cannot be created, so callers check first. Tag and delegate are
    // set after creation, and the frame at the end lets the dialog take its place in the scene
    // before a tap.
    Dialog* show(DialogType type, int tag, DialogDelegate* d, const std::string& text = "Hello") {
        Dialog* dialog = Dialog::createDialogWithText(text, type, 40);
        if (!dialog) return nullptr;
        dialog->setTag(tag);
        dialog->setDelegate(d);
        // Far above the orders the tests give to other nodes, -10 to 5, so the dialog is asked
        // first about each touch.
        scene->addChild(dialog, 1020);
        env.frame();
        return dialog;
    }
};

struct TapCase {
    const char* name;
    DialogType type;
    Vec2 at;
    const char* expected;  // "" when nothing answers
};

class DialogTapTest : public DialogTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(DialogTapTest, OnlyTheVisibleButtonsAnswer) {
    const TapCase& c = GetParam();
    RecordingDelegate rec;
    Dialog* dialog = show(c.type, 5, &rec);
    ASSERT_NE(dialog, nullptr);
    env.tap(c.at);
    if (*c.expected == 0) {
        EXPECT_TRUE(rec.reports.empty());
        return;
    }
    // Must stop the test when it fails, as the lines below index the first report.
    ASSERT_EQ(rec.reports.size(), 1u);
    EXPECT_EQ(rec.reports[0].button, c.expected);
    EXPECT_EQ(rec.reports[0].tag, 5);
    ControlButton* expectedSender = std::string(c.expected) == "yes"  ? dialog->getYesButton()
                                    : std::string(c.expected) == "no" ? dialog->getNoButton()
                                                                      : dialog->getOkButton();
    // The delegate gets the pressed button itself, not the dialog, as the sender.
    EXPECT_EQ(rec.reports[0].sender, expectedSender);
    EXPECT_EQ(dialog->getParent(), scene) << "the dialog never removes itself";
}

// In the two Ok rows the taps move 60 points outwards, to x 470 and x 170. There they keep clear
// of the visible Ok button in the middle and fall on the hidden Yes and No.
const TapCase kTapCases[] = {
    {"YesNo_Yes", DialogTypeYesNo, kYesAt, "yes"},
    {"YesNo_No", DialogTypeYesNo, kNoAt, "no"},
    {"YesNo_HiddenOk", DialogTypeYesNo, kOkAt, ""},
    {"Ok_Ok", DialogTypeOk, kOkAt, "ok"},
    {"Ok_HiddenYes", DialogTypeOk, kYesAt + Vec2(60, 0), ""},
    {"Ok_HiddenNo", DialogTypeOk, kNoAt - Vec2(60, 0), ""},
    {"OutsideTheFrame", DialogTypeYesNo, kOutsideFrame, ""},
    {"OnTheFrameBesideTheButtons", DialogTypeYesNo, Vec2(320, 600), ""},
};

INSTANTIATE_TEST_SUITE_P(Taps, DialogTapTest, ::testing::ValuesIn(kTapCases), frosttest::CaseName{});

TEST_F(DialogTest, ButtonsAlwaysExistWithTheirNamesAndTheTypeOnlyDecidesVisibility) {
    struct Case {
        DialogType type;
        bool yesNoShown;
    };
    // 7 is no named type. It has to behave like the Yes and No dialog, so that an unexpected type
    // still gives the player a way to answer.
    for (Case c : {Case{DialogTypeOk, false}, Case{DialogTypeYesNo, true}, Case{static_cast<DialogType>(7), true}}) {
        Dialog* d = Dialog::createDialogWithText("Text", c.type, 40);
        ASSERT_NE(d, nullptr);
        // Hidden buttons exist too, so code that asks for one never gets null, whatever the type.
        ASSERT_TRUE(d->getYesButton() && d->getNoButton() && d->getOkButton());
        EXPECT_EQ(d->getYesButton()->getName(), "BtnYes");
        EXPECT_EQ(d->getNoButton()->getName(), "BtnNo");
        EXPECT_EQ(d->getOkButton()->getName(), "BtnOk");
        EXPECT_EQ(d->getYesButton()->isVisible(), c.yesNoShown) << "type " << c.type;
        EXPECT_EQ(d->getNoButton()->isVisible(), c.yesNoShown);
        EXPECT_EQ(d->getOkButton()->isVisible(), !c.yesNoShown);
        EXPECT_FALSE(d->getYesButton()->getZoomOnTouchDown());
        EXPECT_FALSE(d->getOkButton()->getZoomOnTouchDown());
    }
}

TEST_F(DialogTest, ReportsTheTagAtPressTimeAndEveryPress) {
    RecordingDelegate rec;
    Dialog* dialog = show(DialogTypeYesNo, 1, &rec);
    ASSERT_NE(dialog, nullptr);
    // Changed after the dialog is already on screen. A tag copied at creation or on adding would
    // be reported as 1.
    dialog->setTag(42);
    env.tap(kYesAt);
    env.tap(kYesAt);
    ASSERT_EQ(rec.reports.size(), 2u) << "a dialog left in place answers again";
    EXPECT_EQ(rec.reports[0].tag, 42);
    EXPECT_EQ(rec.reports[1].tag, 42);
}

TEST_F(DialogTest, WithoutDelegateNothingHappens) {
    Dialog* dialog = show(DialogTypeOk, 3, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The press must get past the missing delegate without a crash and without closing the dialog.
    env.tap(kOkAt);
    EXPECT_EQ(dialog->getParent(), scene);
}

TEST_F(DialogTest, SwallowsEveryTouchToWhatLiesBeneath) {
    int buttonClicks = 0, behindTouches = 0;
    // A button under the dialog, away from the frame, and a listener behind everything.
    SpriteButton* under = SpriteButton::create(
        "under.png", [&](Ref*) { ++buttonClicks; }, false, false);
    ASSERT_NE(under, nullptr);
    under->setPosition(kOutsideFrame);
    scene->addChild(under, 5);
    Node* back = Node::create();
    scene->addChild(back, -1);
    auto* l = EventListenerTouchOneByOne::create();
    // Returning true claims the touch but does not swallow it. Only the dialog can therefore be
    // the reason when touches stop arriving.
    l->onTouchBegan = [&](Touch*, Event*) {
        ++behindTouches;
        return true;
    };
    // With this priority the order of drawing decides who is asked first, so this node at -1 comes
    // after the button at 5 and the dialog at 1020.
    back->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, back);
    env.frame();

    // A tap before there is a dialog proves that both counters work. Without it, counts that do
    // not rise later would prove nothing.
    env.tap(kOutsideFrame);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(behindTouches, 1) << "the under button does not swallow";

    RecordingDelegate rec;
    ASSERT_NE(show(DialogTypeYesNo, 9, &rec), nullptr);
    // Four taps: beside the frame, on its plain part, on the hidden Ok and on Yes. Only the last
    // gives a report, and neither counter moves.
    for (Vec2 p : {kOutsideFrame, Vec2(320, 600), kOkAt, kYesAt}) env.tap(p);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(behindTouches, 1);
    ASSERT_EQ(rec.reports.size(), 1u) << "the dialog's own buttons still work";
    EXPECT_EQ(rec.reports[0].button, "yes");
}

TEST_F(DialogTest, DelegateRemovingTheDialogRestoresTouchesBeneath) {
    // Removes the dialog from inside its own callback, as a scene does. The pressed button belongs
    // to that dialog, so the code handling the touch must survive losing it half way.
    struct Closer : DialogDelegate {
        Dialog* dialog = nullptr;
        int answers = 0;
        void btnYesClicked(int, Ref*) override { close(); }
        void btnNoClicked(int, Ref*) override { close(); }
        void btnOkClicked(int, Ref*) override { close(); }
        void close() {
            ++answers;
            dialog->removeFromParentAndCleanup(true);
            dialog = nullptr;
        }
    } closer;
    int clicks = 0;
    SpriteButton* under = SpriteButton::create(
        "under.png", [&](Ref*) { ++clicks; }, true, false);
    ASSERT_NE(under, nullptr);
    under->setPosition(kOutsideFrame);
    scene->addChild(under);
    // The closer needs the pointer before the tap, since its answer removes the dialog through it.
    closer.dialog = show(DialogTypeOk, 1, &closer);
    ASSERT_NE(closer.dialog, nullptr);
    env.tap(kOkAt);
    env.frame();
    EXPECT_EQ(closer.answers, 1);
    // Only the button beneath is left as a child, so the dialog has taken its overlay along.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    env.tap(kOutsideFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogTest, DarkensTheWholeScreenAndLaysOutTheText) {
    // A plain white ground gives a known colour under the overlay, so the darkening can be worked
    // out exactly.
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 640, 960);
    scene->addChild(white, -10);
    const std::string longText =
        "Do you want to start over with a new Slushy? The cup, the lid and every flavour go back to the start.";
    Dialog* dialog = show(DialogTypeYesNo, 1, nullptr, longText);
    ASSERT_NE(dialog, nullptr);
    env.frame();

    // 150 of 255 black over white leaves 105.
    for (Vec2 p : {Vec2(5, 5), Vec2(635, 955), Vec2(320, 100)})
        EXPECT_TRUE(frosttest::colorNear(env.pixelAt(p), Color4B(105, 105, 105, 255), 3))
            << toString(p) << " " << frosttest::describe(env.pixelAt(p));

    Label* label = dialog->getTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), longText);
    EXPECT_GT(label->getStringNumLines(), 1) << "a long text wraps";
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_LE(label->getContentSize().width, 400.f + 0.5f);
    // 260 is half the frame's width of 520: the position is counted from the frame's corner, not
    // from the screen's.
    EXPECT_EQ(label->getPosition(), Vec2(260, 265));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "grows up and down around y 265";
    // Checks each glyph, because a label can report the right width while a letter sticks out of
    // it.
    for (const Rect& g : label->getGlyphRects()) {
        EXPECT_GE(g.getMinX(), -0.5f);
        EXPECT_LE(g.getMaxX(), 400.5f);
    }
    // Five lines at 40 points would run over the frame's top: the text shrinks
    // to the room between the buttons (up to y 140) and the top edge.
    const float height = label->getContentSize().height * label->getScale();
    // The content size does not include the scale, hence the product above. Centred on y 265, the
    // text has 125 points down to 140 and 135 up to 400, so at most 250 fit.
    EXPECT_LE(height, Dialog::kTextHeight + 0.5f);
    EXPECT_GE(label->getPositionY() - height / 2, 140.f);
    EXPECT_LE(label->getPositionY() + height / 2, 400.f);
}

TEST_F(DialogTest, OverlayCoversTheStretchedScreenOnATallDevice) {
    // A 9:16 device: the design area grows to 640 x 1137.8 and so does the overlay.
    env.view()->setFrameSize(540, 960);
    // Repeated after the frame size changes: 640 x 960 / 540 gives 1137.8. The overlay takes its
    // size at creation, so this has to come first.
    DaxVisibleRect::setupVisibleRect(640, 960);
    Dialog* dialog = Dialog::createDialogWithText("Tall", DialogTypeOk, 40);
    ASSERT_NE(dialog, nullptr);
    LayerColor* overlay = nullptr;
    for (Node* child : dialog->getChildren())
        if (auto* l = dynamic_cast<LayerColor*>(child)) overlay = l;
    // The overlay is found by its type among the dialog's children.
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->getContentSize().equals(DaxVisibleRect::getRealDesignSize(), 0.01f));
    EXPECT_GT(overlay->getContentSize().height, 1100.f);
    EXPECT_EQ(overlay->getOpacity(), 150);
    EXPECT_EQ(overlay->getColor(), Color3B::BLACK);
    EXPECT_EQ(overlay->getPosition(), Vec2::ZERO);
}

TEST_F(DialogTest, MissingFrameAndFontStillGiveAnAnswerableDialog) {
    // SetUp has written these files, so they are removed before show creates the dialog.
    std::filesystem::remove(root + "/dialog/frame.png");
    std::filesystem::remove(root + "/fonts/BRLNSDB.TTF");
    frosttest::LogCapture logs;
    RecordingDelegate rec;
    Dialog* dialog = show(DialogTypeOk, 11, &rec);
    ASSERT_NE(dialog, nullptr);
    // Without the font there is no label at all, so users of getTextLabel have to expect null.
    EXPECT_EQ(dialog->getTextLabel(), nullptr);
    EXPECT_TRUE(logs.contains("dialog/frame.png"));
    EXPECT_TRUE(logs.contains("BRLNSDB.TTF"));
    // The same point as with the picture present: the place of the button must not depend on the
    // frame's picture having loaded.
    env.tap(kOkAt);
    ASSERT_EQ(rec.reports.size(), 1u);
    EXPECT_EQ(rec.reports[0].button, "ok");
}

}  // namespace
