#include "setup/SetupHelperPlacement.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

const QSizeF kPanel { 300, 170 };
// A 1920 × 1080 main screen with a 32-point bar on top, and a second screen to its right.
const SetupHelperScreen kMain { { 0, 0, 1920, 1080 }, { 0, 32, 1920, 1048 } };
const SetupHelperScreen kRight { { 1920, 0, 1280, 1024 }, { 1920, 0, 1280, 1024 } };

struct PlacementCase {
    const char* name;
    std::vector<SetupHelperScreen> screens;
    std::optional<QRectF> window;
    std::optional<QPointF> origin;
};

class SetupHelperPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SetupHelperPlacement, PutsThePanelBesideTheWindowOrInTheCorner)
{
    EXPECT_EQ(setupHelperOrigin(kPanel, GetParam().screens, GetParam().window), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupHelperPlacement,
    ::testing::Values(
        // 16 to the right, centred on the window: 300 + 200 - 85.
        PlacementCase { "right", { kMain }, QRectF(100, 300, 700, 400), QPointF(816, 415) },
        // 1800 + 16 + 300 passes 1920: 16 to the left instead.
        PlacementCase { "leftFlip", { kMain }, QRectF(1100, 300, 700, 400), QPointF(784, 415) },
        // Near the bottom: the panel's bottom stays 8 above the usable area's bottom.
        PlacementCase { "bottomClamp", { kMain }, QRectF(100, 950, 700, 200), QPointF(816, 902) },
        // Near the top: never above the usable area.
        PlacementCase { "topClamp", { kMain }, QRectF(100, 0, 700, 60), QPointF(816, 32) },
        // Pushed off the left edge by the flip: held 8 inside.
        PlacementCase { "leftClamp", { kMain }, QRectF(0, 300, 1900, 400), QPointF(8, 415) },
        PlacementCase { "cornerWithoutWindow", { kMain, kRight }, std::nullopt, QPointF(1596, 56) },
        // The window's centre is on the second screen: its area holds the clamps and the flip.
        PlacementCase { "secondScreen", { kMain, kRight }, QRectF(2600, 800, 500, 300), QPointF(2284, 846) },
        // A centre on no screen keeps the main screen's usable area.
        PlacementCase { "centreOffScreen", { kMain }, QRectF(-900, 300, 400, 200), QPointF(8, 315) },
        PlacementCase { "noScreens", {}, QRectF(100, 300, 700, 400), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle
