/*
 * Checks the arithmetic that places and sizes the panel and the launcher, together with the
 * parsing of the stored placement. Rectangles use coordinates whose origin is the lower left
 * corner and whose y grows upwards; the last test covers the conversion to Qt's downward y. Most
 * tests run a table of cases through one function and compare exact results, without needing a
 * window.
 */
#include "recordingpanel/PanelGeometry.h"
#include "runtime/UserDefaults.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using P = RecordingPanelPlacement;
// With an even width and height, centred positions come out as whole numbers and can be compared
// exactly.
const QRectF kFrame(0, 0, 800, 600);

TEST(RecordingPanelPlacement, StoredTextsParseExactlyElseBottom)
{
    struct Case {
        std::optional<QString> stored;
        P expected;
    };
    // Letter case matters: "Left" and "bottomright" are treated like an unknown word and give the
    // bottom placement.
    const std::vector<Case> cases {
        { std::nullopt, P::bottom },
        { QStringLiteral("bottom"), P::bottom },
        { QStringLiteral("bottomRight"), P::bottomRight },
        { QStringLiteral("left"), P::left },
        { QStringLiteral("Left"), P::bottom },
        { QStringLiteral("bottomright"), P::bottom },
        { QStringLiteral("middle"), P::bottom },
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case, so a text stored by an earlier one cannot leak into the
        // case that stores nothing.
        TemporaryUserDefaults defaults;
        if (c.stored)
            defaults->setString(kRecordingPanelPlacementKey, *c.stored);
        EXPECT_EQ(storedPlacement(*defaults), c.expected) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
    }
    TemporaryUserDefaults wrongType;
    // A value of the wrong type has to act like a missing one.
    wrongType->setBoolean(kRecordingPanelPlacementKey, true);
    EXPECT_EQ(storedPlacement(*wrongType), P::bottom);
}

TEST(PanelGeometry, OriginsSitTwoPointsInFromTheEdgeAndStayInside)
{
    struct Case {
        P placement;
        QRectF visible;
        QSizeF size;
        QPointF origin;
    };
    // The panel is centred along its edge: (800 - 188) / 2 = 306 at the bottom and (600 - 188) / 2
    // = 206 at the left, while the right placement gives 800 - 188 - 2 = 610. The last case has a
    // screen left of the main one, where the inset is added to a negative edge: -1920 + 2 = -1918.
    const std::vector<Case> cases {
        { P::bottom, kFrame, { 188, 46 }, { 306, 2 } },
        { P::left, kFrame, { 46, 188 }, { 2, 206 } },
        { P::bottomRight, kFrame, { 188, 46 }, { 610, 2 } },
        // Larger than the frame in both directions: its lower-left corner.
        { P::bottom, kFrame, { 900, 700 }, { 0, 0 } },
        { P::bottomRight, QRectF(100, 50, 800, 600), { 1000, 46 }, { 100, 52 } },
        { P::left, QRectF(-1920, 0, 1920, 1080), { 46, 188 }, { -1918, 446 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelGeometry::panelOrigin(c.placement, c.visible, c.size), c.origin) << int(c.placement);
}

TEST(PanelGeometry, LauncherGrowsAwayFromItsSquare)
{
    struct Case {
        P placement;
        bool expanded;
        QRectF visible;
        QRectF frame;
    };
    // The unfolded launcher keeps an edge of its square. At the bottom both start at x = 377, the
    // centred square's left edge. At the left both share their top, as 277 + 46 and 110 + 213 are
    // both 323. At the right the card ends 2 from the edge: 465 + 333 + 2 = 800.
    const std::vector<Case> cases {
        { P::bottomRight, true, kFrame, { 465, 2, 333, 213 } },
        { P::left, false, kFrame, { 2, 277, 46, 46 } },
        { P::left, true, kFrame, { 2, 110, 333, 213 } },
        { P::bottom, true, kFrame, { 377, 2, 333, 213 } },
        { P::bottom, false, kFrame, { 377, 2, 46, 46 } },
        // Narrower than the expanded launcher: exactly as wide, at its left edge.
        { P::bottomRight, true, QRectF(0, 0, 300, 600), { 0, 2, 300, 213 } },
        { P::bottom, true, QRectF(10, 0, 200, 150), { 10, 0, 200, 150 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelGeometry::launcherFrame(c.placement, c.expanded, c.visible), c.frame)
            << int(c.placement) << " expanded " << c.expanded;
    }
}

TEST(PanelGeometry, ContentSizeFollowsTheFirstRuleThatApplies)
{
    // This text gets the sizes for a microphone failure, while the other failure text at the end
    // of the table leaves the size for dictation.
    const QString silence = QStringLiteral("Mic sent silence.\nCheck the input.");
    struct Case {
        const char* name;
        PanelSizeInputs inputs;
        QSizeF size;
    };
    // Starts from default inputs and applies one change, so each case names only what differs from
    // plain dictation.
    auto with = [](auto change) {
        PanelSizeInputs inputs;
        change(inputs);
        return inputs;
    };
    // Several conditions can hold at once, and the order of the rules decides. A note keeps its
    // wide size even at the left, and blocked secure input wins over both the ordinary copy prompt
    // and the upright shape. A microphone failure counts only while nothing is active: with active
    // set, the size is 188 by 46 again.
    const std::vector<Case> cases {
        { "dictation", with([](auto&) {}), { 188, 46 } },
        { "dictation left", with([](auto& i) { i.placement = P::left; }), { 46, 188 } },
        { "voice note", with([](auto& i) { i.noteActive = true; }), { 300, 100 } },
        { "both-sides note at the left", with([](auto& i) {
              i.noteActive = true;
              i.captureMode = NoteCaptureMode::bothSides;
              i.placement = P::left;
          }),
            { 300, 136 } },
        { "secure input at the left", with([](auto& i) {
              i.copyPrompt = true;
              i.deliveryOutcome = InsertionOutcome::blockedBySecureInput;
              i.placement = P::left;
          }),
            { 308, 46 } },
        { "copy with review", with([](auto& i) {
              i.copyPrompt = true;
              i.offersRecoveryCopy = true;
          }),
            { 176, 46 } },
        { "copy", with([](auto& i) { i.copyPrompt = true; }), { 116, 46 } },
        { "copy with review at the left", with([](auto& i) {
              i.copyPrompt = true;
              i.offersRecoveryCopy = true;
              i.placement = P::left;
          }),
            { 46, 100 } },
        { "microphone failure while idle", with([&](auto& i) { i.speechFailure = silence; }), { 264, 46 } },
        { "microphone failure at the right", with([&](auto& i) {
              i.speechFailure = silence;
              i.placement = P::bottomRight;
          }),
            { 264, 46 } },
        { "microphone failure at the left", with([&](auto& i) {
              i.speechFailure = silence;
              i.placement = P::left;
          }),
            { 46, 120 } },
        { "microphone failure while active", with([&](auto& i) {
              i.speechFailure = silence;
              i.active = true;
          }),
            { 188, 46 } },
        { "other failure", with([](auto& i) { i.speechFailure = QStringLiteral("Speech engine stopped."); }),
            { 188, 46 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelGeometry::panelContentSize(c.inputs), c.size) << c.name;
}

TEST(PanelGeometry, PointerBelongsToTheScreenWhoseLowerOrLeftEdgeItIsOn)
{
    // The screens touch at x = 1000. The left and lower edges belong to a screen and the right and
    // upper ones do not, so this point lies on exactly one of them, and y = 800 or x = 2000 lies
    // on none.
    const std::vector<QRectF> screens { QRectF(0, 0, 1000, 800), QRectF(1000, 0, 1000, 800) };
    EXPECT_EQ(PanelGeometry::screenUnderPointer(screens, { 1000, 400 }), 1u);
    EXPECT_EQ(PanelGeometry::screenUnderPointer(screens, { 999.5, 400 }), 0u);
    EXPECT_EQ(PanelGeometry::screenUnderPointer(screens, { 0, 0 }), 0u);
    EXPECT_EQ(PanelGeometry::screenUnderPointer(screens, { 500, 800 }), std::nullopt);
    EXPECT_EQ(PanelGeometry::screenUnderPointer(screens, { 2000, 10 }), std::nullopt);
    // An empty list of screens gives no index instead of a first screen.
    EXPECT_EQ(PanelGeometry::screenUnderPointer({}, { 0, 0 }), std::nullopt);
}

TEST(PanelGeometry, FlippingTwiceGivesTheSameRectangle)
{
    const QRectF bottomPanel(306, 2, 188, 46);
    const QRectF qt = PanelGeometry::flipped(bottomPanel, 600);
    // Flipping measures from the other side: 600 - 2 - 46 = 552. Applying it again gives 600 - 552
    // - 46 = 2, so one function serves both directions.
    EXPECT_EQ(qt, QRectF(306, 552, 188, 46));
    EXPECT_EQ(PanelGeometry::flipped(qt, 600), bottomPanel);
}

} // namespace
} // namespace cantomelle::test
