// Scroll view: offsets and their bounds, drags by direct handler calls and
// through real touches, animated offsets reaching their target in their
// duration, gliding after a drag, springing back from beyond the ends,
// delegate reports and clipping to the view rectangle.
#include <cmath>
#include <vector>

#include "support/Touches.h"
#include "ui/ScrollView.h"
#include "ui_test_kit.h"

using namespace engine;
using frosttest::colorNear;
using frosttest::describe;
using frosttest::touchAt;

namespace {

// The same point goes in for both coordinate arguments and the touch keeps id 0. This changes the
// touch object alone: the view learns of the move when the test passes the touch to onTouchMoved.
void moveTouch(Touch* t, const Vec2& p) { t->setTouchInfo(0, p, p); }

// Reads the offset back from the view inside each scroll report, so a test can compare the last
// report with its target and count how many came in. Zoom reports are just counted.
struct Recorder : ScrollViewDelegate {
    std::vector<Vec2> scrolls;
    int zooms = 0;
    void scrollViewDidScroll(ScrollView* v) override { scrolls.push_back(v->getContentOffset()); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
};

// A 200 x 300 view at (100, 100) over a 200 x 1000 vertical list.
class UiScrollView : public uitest::SceneTest {
protected:
    ScrollView* view = nullptr;
    Recorder recorder;
    // The base SetUp comes first because it runs the scene the view is added to. The final frame
    // lets the new view take part in a frame before a test touches it or reads pixels.
    void SetUp() override {
        SceneTest::SetUp();
        view = ScrollView::create(Size(200, 300));
        ASSERT_NE(view, nullptr);
        view->setPosition(100, 100);
        view->setContentSize(Size(200, 1000));
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setDelegate(&recorder);
        scene->addChild(view);
        env.frame();
    }
    // A drag by direct calls from `from` through each point of `path`, one frame apart.
    void drag(Vec2 from, const std::vector<Vec2>& path, bool cancel = false) {
        // Points are screen points, not view points: `from` has to lie within x 100..300 and y
        // 100..400, or onTouchBegan refuses the touch. A failed ASSERT here returns from drag
        // alone, and the calling test carries on.
        auto t = touchAt(from);
        ASSERT_TRUE(view->onTouchBegan(t.get(), nullptr));
        for (Vec2 p : path) {
            moveTouch(t.get(), p);
            view->onTouchMoved(t.get(), nullptr);
            // One frame per move makes the length of a step its speed per frame, which the glide
            // test relies on when it compares the first glide step with the last 20-point move.
            env.frame();
        }
        if (cancel) view->onTouchCancelled(t.get(), nullptr);
        else view->onTouchEnded(t.get(), nullptr);
    }
};

TEST_F(UiScrollView, BoundsFollowTheContainerSize) {
    EXPECT_EQ(view->getContentSize(), Size(200, 300)) << "the node keeps the view size";
    EXPECT_EQ(view->getContainerSize(), Size(200, 1000));
    // The lowest offset is view size minus container size: 200 - 200 = 0 across and 300 - 1000 =
    // -700 upwards. At 0 the bottom of the list is in view, at -700 its top.
    EXPECT_TRUE(view->minContainerOffset().equals(Vec2(0, -700)));
    EXPECT_TRUE(view->maxContainerOffset().equals(Vec2(0, 0)));
    view->setContentOffset(Vec2(0, -350));
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, -350)));
    // No frame runs between the setter and this check, so the report has to come from within
    // setContentOffset itself.
    ASSERT_FALSE(recorder.scrolls.empty());
    EXPECT_TRUE(recorder.scrolls.back().equals(Vec2(0, -350)));
}

TEST_F(UiScrollView, OnlyABounceableViewTakesOffsetsBeyondItsEnds) {
    // 120 lies above the upper bound of 0. A view is bounceable unless told otherwise, so the
    // setter takes the value unchanged.
    view->setContentOffset(Vec2(0, 120));
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, 120)));
    view->setBounceable(false);
    // The same 120 is now cut to the upper bound 0, and -900 below is cut to the lower bound -700.
    view->setContentOffset(Vec2(0, 120));
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, 0)));
    view->setContentOffset(Vec2(0, -900));
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, -700)));
}

TEST_F(UiScrollView, DragsMoveTheContentAlongTheAllowedDirectionOnly) {
    struct Case {
        ScrollView::Direction direction;
        Vec2 expected;
    };
    for (const Case& c :
         {Case{ScrollView::Direction::VERTICAL, Vec2(0, -60)}, Case{ScrollView::Direction::HORIZONTAL, Vec2(-40, 0)},
          Case{ScrollView::Direction::BOTH, Vec2(-40, -60)}}) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // A 600 x 1000 container leaves room on both axes, x from -400 to 0 and y from -700 to 0.
        // An axis that stays at 0 is therefore held by the direction and not by a lack of content.
        // The offset is reset because the cases share one view.
        view->setContentSize(Size(600, 1000));
        view->setDirection(c.direction);
        view->setContentOffset(Vec2(0, 0));
        auto t = touchAt(Vec2(200, 250));
        ASSERT_TRUE(view->onTouchBegan(t.get(), nullptr));
        EXPECT_TRUE(view->isDragging());
        EXPECT_FALSE(view->isTouchMoved());
        // Two moves of (-20, -30) add up to (-40, -60). Each case keeps the components its
        // direction allows, and all of them stay within the bounds, so no bounce alters the sums.
        moveTouch(t.get(), Vec2(180, 220));
        view->onTouchMoved(t.get(), nullptr);
        moveTouch(t.get(), Vec2(160, 190));
        view->onTouchMoved(t.get(), nullptr);
        EXPECT_TRUE(view->isTouchMoved());
        EXPECT_TRUE(view->getContentOffset().equals(c.expected, 1e-3f)) << toString(view->getContentOffset());
        // Cancelling, unlike ending the touch, starts no glide, so the offset can be compared with
        // the same value again.
        view->onTouchCancelled(t.get(), nullptr);
        EXPECT_FALSE(view->isDragging());
        EXPECT_TRUE(view->getContentOffset().equals(c.expected, 1e-3f)) << "a cancel leaves the content where it is";
    }
}

TEST_F(UiScrollView, TouchesOutsideTheViewOrOnAHiddenViewAreNotClaimed) {
    auto outside = touchAt(Vec2(50, 50));
    EXPECT_FALSE(view->onTouchBegan(outside.get(), nullptr));
    view->setVisible(false);
    // This point is inside the view rectangle, so hiding the view is the one reason left for
    // refusing it.
    auto inside = touchAt(Vec2(150, 150));
    EXPECT_FALSE(view->onTouchBegan(inside.get(), nullptr));
}

TEST_F(UiScrollView, AnimatedOffsetReachesItsTargetInItsDuration) {
    view->setContentOffsetInDuration(Vec2(0, -500), 0.5f);
    EXPECT_TRUE(view->isAnimatingContentOffset());
    env.advance(0.25f);
    // A linear move would be at -250 here. The wide range from -400 to -100 leaves the easing
    // curve open but rules out a jump straight to either end.
    const float halfway = view->getContentOffset().y;
    EXPECT_LT(halfway, -100);
    EXPECT_GT(halfway, -400);
    env.advance(0.25f);
    // One more frame in case the summed frame times fall just short of the full half second.
    env.frame();
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, -500))) << toString(view->getContentOffset());
    EXPECT_FALSE(view->isAnimatingContentOffset());
    // Reported every frame on the way, ending on the target.
    EXPECT_GE(recorder.scrolls.size(), 25u);
    EXPECT_TRUE(recorder.scrolls.back().equals(Vec2(0, -500)));
    const size_t reports = recorder.scrolls.size();
    env.advance(0.2f);
    EXPECT_EQ(recorder.scrolls.size(), reports) << "no reports once it stopped";

    // The short animated form.
    view->setContentOffset(Vec2(0, -100), true);
    env.advance(ScrollView::kAnimatedOffsetDuration + 2 * frosttest::Headless::kFrame);
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, -100)));
}

TEST_F(UiScrollView, SpringsBackFromBeyondEitherEnd) {
    struct Case {
        const char* name;
        Vec2 start;
        std::vector<Vec2> path;
        Vec2 rest;
    };
    // Both paths overshoot: the first pulls 100 points up from offset 0, the second pushes 100
    // points down from -650, which undamped would be -750.
    const std::vector<Case> cases = {
        {"pulled up beyond the start", Vec2(0, 0), {Vec2(200, 200), Vec2(200, 260), Vec2(200, 300)}, Vec2(0, 0)},
        {"pushed down beyond the end", Vec2(0, -650), {Vec2(200, 150), Vec2(200, 120), Vec2(200, 100)}, Vec2(0, -700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setContentOffset(c.start);
        drag(Vec2(200, 200), c.path);
        const Vec2 released = view->getContentOffset();
        // Makes sure the drag really ended beyond an end, since otherwise there would be nothing
        // to spring back from. How far beyond is left open, so the view may damp the pull.
        EXPECT_TRUE(released.y > 0 || released.y < -700) << toString(released);
        env.advance(1.0f);
        EXPECT_TRUE(view->getContentOffset().equals(c.rest, 1e-3f)) << toString(view->getContentOffset());
        EXPECT_FALSE(view->isDecelerating());
    }
}

TEST_F(UiScrollView, WithoutBounceADragStopsAtTheEnds) {
    view->setBounceable(false);
    drag(Vec2(200, 200), {Vec2(200, 260), Vec2(200, 320)});
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, 0)));
    // Time passes after the release to show that neither a glide nor a spring moves the content
    // off the end.
    env.advance(1.0f);
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, 0)));
}

TEST_F(UiScrollView, GlidesOnAfterADragAndComesToRest) {
    // Starting at -600 and dragging up 60 points ends at -540, well inside -700..0, so what
    // follows is a plain glide and not a spring.
    view->setContentOffset(Vec2(0, -600));
    drag(Vec2(200, 120), {Vec2(200, 140), Vec2(200, 160), Vec2(200, 180)});
    const float released = view->getContentOffset().y;
    EXPECT_FLOAT_EQ(released, -540);
    EXPECT_TRUE(view->isDecelerating());
    env.frame();
    const float afterOne = view->getContentOffset().y;
    EXPECT_GT(afterOne, released) << "keeps moving the way it was dragged";
    // The last move covered 20 points in one frame. The first glide step may match that but not
    // exceed it, with half a point of slack.
    EXPECT_LT(afterOne - released, 20.5f) << "no faster than the last move";
    env.advance(3.0f);
    EXPECT_FALSE(view->isDecelerating());
    const float rest = view->getContentOffset().y;
    EXPECT_GT(rest, afterOne);
    EXPECT_LE(rest, 0);
    env.advance(0.5f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, rest) << "at rest";

    // A new touch stops the glide at once.
    view->setContentOffset(Vec2(0, -600));
    drag(Vec2(200, 120), {Vec2(200, 140), Vec2(200, 160)});
    auto hold = touchAt(Vec2(200, 200));
    ASSERT_TRUE(view->onTouchBegan(hold.get(), nullptr));
    // From here the finger is down and still, so any change in the offset could only come from a
    // glide that was not stopped.
    const float held = view->getContentOffset().y;
    env.advance(0.3f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, held);
    view->onTouchEnded(hold.get(), nullptr);
}

TEST_F(UiScrollView, RealTouchesScrollUntilTouchIsDisabled) {
    env.press(Vec2(200, 200));
    // A frame after the press and after the move gives the view a chance to handle each before the
    // offset is read.
    env.frame();
    env.move(Vec2(200, 150));
    env.frame();
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, -50), 1e-3f)) << toString(view->getContentOffset());
    env.release(Vec2(200, 150));
    // Waits for any glide after the release to end, so that `rest` is a steady value to compare
    // with once touch is off.
    env.advance(2);
    const Vec2 rest = view->getContentOffset();

    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isTouchEnabled());
    env.press(Vec2(200, 200));
    env.move(Vec2(200, 100));
    env.release(Vec2(200, 100));
    env.frame();
    EXPECT_TRUE(view->getContentOffset().equals(rest));
}

TEST_F(UiScrollView, ShortContentRestsAtTheTop) {
    view->setContentSize(Size(200, 100));
    // 100 points of content in a 300-point view leave 200 spare. An offset of 300 - 100 = 200 puts
    // the content's top at the view's top. It is checked with no frame between, so the move is
    // immediate.
    view->relocateContainer(false);
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, 200))) << toString(view->getContentOffset());
}

TEST_F(UiScrollView, ZoomKeepsTheCentreAndTellsTheDelegate) {
    Node* marker = Node::create();
    marker->setPosition(100, 150);  // the view's centre at offset 0
    view->getContainer()->addChild(marker);
    // Scaled about the container's origin, the marker would move from (100, 150) to (200, 300). It
    // stays in the centre only if the offset is corrected along with the scale.
    view->setZoomScale(2);
    EXPECT_EQ(recorder.zooms, 1);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
    // Going through world space and back into the view's space takes in both the container's scale
    // and its offset.
    const Vec2 markerInView = view->convertToNodeSpace(marker->convertToWorldSpace(Vec2()));
    EXPECT_TRUE(markerInView.equals(Vec2(100, 150), 1e-2f)) << toString(markerInView);
}

TEST_F(UiScrollView, DrawsItsContentOnlyInsideTheViewRectangle) {
    // The layer is far larger than the view. Drawn unclipped from (100, 100), it would also cover
    // the points (305, 150), (150, 405) and (450, 300) that are expected to be black below.
    view->getContainer()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 640, 1000));
    Sprite* after = Sprite::createWithTexture(uitest::solidTexture("after", Color4B(0, 255, 0, 255), 20, 20));
    after->setPosition(500, 800);
    // Added after the view and placed outside its rectangle, so this sprite would vanish if
    // clipping stayed on once the view was drawn.
    scene->addChild(after);
    env.frame();
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(150, 150)), Color4B(255, 0, 0, 255), 2));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(290, 390)), Color4B(255, 0, 0, 255), 2));
    for (Vec2 p : {Vec2(95, 150), Vec2(150, 95), Vec2(305, 150), Vec2(150, 405), Vec2(450, 300)}) {
        Color4B got = env.pixelAt(p);
        EXPECT_TRUE(colorNear(got, Color4B(0, 0, 0, 255), 2)) << toString(p) << " " << describe(got);
    }
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(500, 800)), Color4B(0, 255, 0, 255), 2)) << "scissor off after the view";
}

TEST_F(UiScrollView, ANestedViewShowsOnlyTheOverlapOfBothRectangles) {
    ScrollView* inner = ScrollView::create(Size(200, 200));
    inner->setPosition(100, 200);  // on screen x 200..400, y 300..500; the outer view ends at x 300, y 400
    inner->getContainer()->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 200, 200));
    view->getContainer()->addChild(inner);
    env.frame();
    // This point lies in both rectangles. The next two lie in the inner view but past the outer
    // one's right edge at x 300 and top edge at y 400, so they would turn blue if the inner
    // rectangle replaced the outer one instead of being cut to it.
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(250, 350)), Color4B(0, 0, 255, 255), 2));
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(350, 350)), Color4B(0, 0, 0, 255), 2)) << "outside the outer view";
    EXPECT_TRUE(colorNear(env.pixelAt(Vec2(250, 420)), Color4B(0, 0, 0, 255), 2)) << "outside the outer view";
}

}  // namespace
