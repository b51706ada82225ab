/*
 * Builds a vertical icon strip and moves it, as free functions around a grid that the caller
 * supplies or receives. runIntro() and slideTo() animate the grid's scroll container, with
 * distances worked out from the spacing between two items. The row bookkeeping is not stored here:
 * slideTo() takes the old value and returns the new one, and firstInViewAt() derives it from an
 * offset.
 */
#include "scenes/IconStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "2d/Sprite.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "widgets/OraSimpleAdapter.h"
#include "widgets/VelGridView.h"

using namespace engine;

namespace IconStrip {

namespace {}

OraSimpleAdapter* makeAdapter(const char* pattern, int count) {
    OraSimpleAdapter::Sprites normal, selected;
    for (int i = 0; i < count; ++i) {
        char path[128];
        // The pattern needs one int conversion, and the path has room for 127 characters; a longer
        // one is cut.
        std::snprintf(path, sizeof path, pattern, i);
        Sprite* icon = Sprite::create(path);
        Sprite* pressed = Sprite::create(path);
        // If either sprite fails, both are replaced, so the two lists stay equal in length and an
        // index means the same item in both.
        if (!icon || !pressed) {
            // An empty icon keeps the strip's positions in step with the catalogue.
            logWithTag(LogLevel::Warning, "IconStrip", "no icon %s; that item shows empty", path);
            icon = Sprite::create();
            pressed = Sprite::create();
        }
        pressed->setColor(Color3B::GRAY);  // the tint of every pressed button
        normal.push_back(icon);
        selected.push_back(pressed);
    }
    return OraSimpleAdapter::create(normal, selected, {});
}

VelGridView* makeStrip(const Size& size, float bottomMargin, const std::string& category) {
    VelGridView* grid = VelGridView::create(size);
    if (!grid) return nullptr;
    grid->setDirection(VelGridView::Direction::VERTICAL);
    grid->m_Columns = 1;
    grid->m_HorizontalSpace = 0;
    grid->m_MarginLeft = 0;
    grid->m_MarginRight = 0;
    grid->m_MarginTop = 0;
    grid->m_MarginBottom = bottomMargin;
    grid->m_VerticalSpace = 40;
    grid->m_AdjustEnabled = true;
    grid->setName(category);
    return grid;
}

void runIntro(VelGridView* grid, const std::function<void()>& begin, const std::function<void()>& end) {
    const Vec2 d = grid->getDistanceOfTwoMenuItems();
    const Vec2 rows(0, static_cast<float>(kIntroRows) * d.y);
    Node* container = grid->getScrollView()->getContainer();
    // The jump and the glide cancel out, so the container ends where it began after 0.5 + 2 + 0.1
    // = 2.6 seconds. `begin` runs with the lock set and `end` after it is cleared, so `end` can
    // lock the grid again without having that undone. Either may be empty.
    container->runAction(Sequence::create(CallFunc::create([grid, begin] {
                                              grid->setLock(true);
                                              if (begin) begin();
                                          }),
                                          MoveBy::create(0, rows), DelayTime::create(kIntroHold),
                                          EaseInOut::create(MoveBy::create(kIntroGlide, -rows), 2.0f),
                                          DelayTime::create(kIntroSettle), CallFunc::create([grid, end] {
                                              grid->setLock(false);
                                              if (end) end();
                                          }),
                                          nullptr));
}

int pickRandom(int count) {
    // An empty list also gives 0, so the result is a valid index only when count is at least 1.
    if (count < 1) return 0;
    const float u = static_cast<float>(lrand48());
    // The draw lies below 2^31, so the division turns it into a share of count: a draw of 2^30
    // with count 29 gives 14.5, cut to 14.
    const int r = static_cast<int>(u / 2147483648.0f * static_cast<float>(count));
    // In single precision the largest draws round up to 1.0.
    return std::clamp(r, 0, count - 1);
}

int slideTo(VelGridView* grid, int picked, int firstInView, int count) {
    const Vec2 d = grid->getDistanceOfTwoMenuItems();
    ScrollView* view = grid->getScrollView();
    const float now = view->getContentOffset().y;
    // count - firstInView is the row the bookkeeping stands for. With count 29, firstInView 29 and
    // picked 3, the strip moves 3 rows up from its present offset, and 26 is returned.
    float target = now + static_cast<float>(picked - (count - firstInView)) * d.y;
    // std::clamp needs a low bound no higher than the high one, so a positive m_MinOffsetY is
    // lowered to 0.
    target = std::clamp(target, std::min(grid->m_MinOffsetY, 0.0f), 0.0f);
    view->getContainer()->runAction(EaseInOut::create(MoveBy::create(kRandomSlide, Vec2(0, target - now)), 2.0f));
    // Follows the pick even when the clamp has shortened the slide.
    return count - picked;
}

int firstInViewAt(VelGridView* grid, float y) {
    const Vec2 d = grid->getDistanceOfTwoMenuItems();
    if (d.y <= 0) return 0;
    // The extra point absorbs small errors in the resting offset: with rows 140 apart, both -280
    // and -279.5 give 2.
    return static_cast<int>((1.0f - y) / d.y);
}

}  // namespace IconStrip
