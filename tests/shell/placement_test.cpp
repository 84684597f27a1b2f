// The rule that keeps the main window reachable, for work areas other than
// the test display's own: a monitor left of the primary one, one away from
// the origin, small ones.
#include <windows.h>

#include <gtest/gtest.h>

#include "shell/shell.h"

namespace {

TEST(Placement, WindowIsMovedOnlyWhenItsCaptionCannotBeReached)
{
    const SIZE sizeMin = {112, 27};
    const int cyCaption = 23;
    const RECT rcLeft = {-1920, 0, 0, 1040};    // a monitor left of the primary one
    const RECT rcOffset = {1280, 200, 2304, 968}; // right of it, lower down
    const RECT rcSmall = {0, 0, 640, 480};
    const RECT rcTiny = {0, 0, 500, 300};
    const int K = 0x7FFFFFF0; // the stored value stays
    struct {
        const char *lpszName;
        const RECT *prcWork;
        int x, y, cx, cy;
        int nLeft, nTop, nWidth, nHeight;
    } cases[] = {
        {"VisibleOnTheLeftMonitor", &rcLeft, -1000, 100, 580, 400, K, K, K, K},
        {"HundredPixelsOnTheRight", &rcLeft, -100, 100, 580, 400, K, K, K, K},
        {"NinetyNinePixelsOnTheRight", &rcLeft, -99, 100, 580, 400, -580, 100, 580, 400},
        {"HundredPixelsOnTheLeft", &rcOffset, 800, 300, 580, 400, K, K, K, K},
        {"CaptionJustAtTheBottom", &rcOffset, 1300, 968 - 23, 580, 400, K, K, K, K},
        {"CaptionOnePixelBelow", &rcOffset, 1300, 968 - 22, 580, 400, 1300, 568, 580, 400},
        {"AboveTheOffsetTop", &rcOffset, 1500, 0, 580, 400, 1500, 200, 580, 400},
        {"FarAwayKeepsItsSize", &rcOffset, -90000, -90000, 700, 500, 1280, 200, 700, 500},
        {"LargerThanTheWorkAreaShrinks", &rcSmall, 5000, 10, 2000, 1500, 0, 0, 640, 480},
        // Too large for the work area though the caption is in reach: the
        // far edges, scroll bar and status bar would be off screen.
        {"LargerThanTheWorkAreaWithItsCaptionInReach", &rcSmall, 20, 40, 3000, 3000, 0, 0, 640, 480},
        {"OnlyTooWide", &rcSmall, 20, 40, 3000, 300, 0, 40, 640, 300},
        {"OnlyTooTall", &rcSmall, 20, 40, 300, 3000, 20, 0, 300, 480},
        {"TooWideOnTheOffsetMonitor", &rcOffset, 1300, 300, 1500, 400, 1280, 300, 1024, 400},
        {"ExactlyTheWorkArea", &rcOffset, 1280, 200, 1024, 768, K, K, K, K},
        {"TooNarrowIsTheDefaultWidth", &rcSmall, 10, 10, 50, 300, 10, 10, 580, 300},
        {"NegativeSizeIsTheDefaultSize", &rcSmall, 10, 10, -5, -5, 10, 10, 580, 400},
        {"DefaultSizeShrinksToATinyArea", &rcTiny, 10, 10, 0, 0, 0, 0, 500, 300},
        {"LargestNumbers", &rcSmall, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 640, 480},
        {"SmallestNumbers", &rcSmall, (int)0x80000000, (int)0x80000000, 300, 200, 0, 0, 300, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lpszName);
        int x = c.x, y = c.y, cx = c.cx, cy = c.cy;
        BOOL fMoved = FitPlacementToWorkArea(&x, &y, &cx, &cy, c.prcWork, sizeMin, cyCaption);
        EXPECT_EQ(fMoved, c.nLeft != K);
        EXPECT_EQ(x, c.nLeft == K ? c.x : c.nLeft);
        EXPECT_EQ(y, c.nTop == K ? c.y : c.nTop);
        EXPECT_EQ(cx, c.nWidth == K ? c.cx : c.nWidth);
        EXPECT_EQ(cy, c.nHeight == K ? c.cy : c.nHeight);
    }
}

} // namespace
