/*
 * Builds the setup widgets directly and reads them back through accessors, accessible texts and
 * child object names. The component tests work on a widget alone. The screen tests share a fixture
 * in which fake permission checks feed the permissions, a refresh carries the facts into the
 * model, and the widgets follow the model while the test moves the clock by hand. The phone
 * section tests at the end use temporary defaults and a fake clipboard, and inspect both after
 * clicks.
 */
#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/views/GuidedChecklistRow.h"
#include "setup/views/GuidedChoiceRow.h"
#include "setup/views/GuidedPlacesDemo.h"
#include "setup/views/GuidedSetupHeading.h"
#include "setup/views/GuidedSetupProgress.h"
#include "setup/views/OtherAppQRCode.h"
#include "setup/views/OtherAppSection.h"
#include "setup/views/SetupChecklist.h"
#include "setup/views/SetupPageView.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/FakePermissionChecks.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <zbar.h>

namespace cantomelle {
namespace {

const GuidedSetupTheme theme = GuidedSetupTheme::dark();

struct ProgressCase {
    std::vector<double> segments;
    int percent;
};

// GoogleTest finds this overload through the namespace of the type and uses it to name the
// parameter in failure messages.
void PrintTo(const ProgressCase& c, std::ostream* out)
{
    *out << c.percent << " percent";
}

class ProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTest, SaysTheMeanCutToAWholePercent)
{
    GuidedSetupProgress progress(theme);
    progress.setSegments(GetParam().segments, true);
    EXPECT_EQ(GuidedSetupProgress::spokenPercent(GetParam().segments), GetParam().percent);
    EXPECT_EQ(progress.accessibleDescription(), QStringLiteral("%1 percent").arg(GetParam().percent));
    EXPECT_EQ(progress.accessibleName(), QStringLiteral("Setup progress"));
}

// The mean is cut, not rounded: 1 + 0.5 + 0 + 0 over four segments is 0.375, which reads 37 and
// not 38. An empty list gives 0 instead of dividing by its size. For 1.5 and -0.5 the mean is 0.5,
// whether or not the values are clamped first.
INSTANTIATE_TEST_SUITE_P(Segments, ProgressTest,
    testing::Values(ProgressCase { { 1, 0.5, 0, 0 }, 37 }, ProgressCase { { 1, 1, 1, 1 }, 100 }, ProgressCase { {}, 0 },
        ProgressCase { { 1.5, -0.5 }, 50 }));

TEST(ComponentsTest, AFillOutsideZeroToOneIsClampedToItsCapsule)
{
    // The second argument is the full width: a fill of 1.5 stops at 100 instead of reaching 150,
    // and -0.5 stops at 0 instead of going negative.
    EXPECT_DOUBLE_EQ(GuidedSetupProgress::fillWidth(1.5, 100), 100);
    EXPECT_DOUBLE_EQ(GuidedSetupProgress::fillWidth(-0.5, 100), 0);
    EXPECT_DOUBLE_EQ(GuidedSetupProgress::fillWidth(0.25, 100), 25);
}

struct ChecklistCase {
    bool done;
    bool action;
    bool setUpShown;
};

void PrintTo(const ChecklistCase& c, std::ostream* out)
{
    *out << (c.done ? "done" : "open") << (c.action ? " with action" : " without action");
}

class ChecklistRowTest : public testing::TestWithParam<ChecklistCase> {};

TEST_P(ChecklistRowTest, SetUpShowsOnlyWhenNotDoneAndThereIsSomethingToOpen)
{
    const ChecklistCase& c = GetParam();
    int opened = 0;
    // An empty std::function stands for a row with nothing to open. The lambda refers to opened,
    // which is declared before the row and so outlives it.
    GuidedChecklistRow row(QStringLiteral("Microphone"), QStringLiteral("Not asked yet"), c.done,
        c.action ? std::function<void()>([&opened] { ++opened; }) : std::function<void()>(), QStringLiteral("setup.step.microphone"),
        theme);
    EXPECT_EQ(row.objectName(), QStringLiteral("setup.step.microphone"));
    // An assertion rather than an expectation, because the lines below dereference the button.
    ASSERT_EQ(row.setUpButton() != nullptr, c.setUpShown);
    if (c.setUpShown) {
        EXPECT_EQ(row.setUpButton()->objectName(), QStringLiteral("setup.step.microphone.open"));
        EXPECT_EQ(row.setUpButton()->text(), QStringLiteral("Set up"));
        row.setUpButton()->click();
        EXPECT_EQ(opened, 1);
    }
}

// All four combinations are listed; an open step with an action is the one that gets a button.
INSTANTIATE_TEST_SUITE_P(States, ChecklistRowTest,
    testing::Values(ChecklistCase { true, true, false }, ChecklistCase { false, false, false },
        ChecklistCase { false, true, true }, ChecklistCase { true, false, false }));

TEST(ComponentsTest, AHeadingWithoutItsOptionalLinesShowsOnlyTheTitle)
{
    // A missing detail or eyebrow creates no label at all, not an empty one, so counting the child
    // labels is enough to tell.
    GuidedSetupHeading heading(QStringLiteral("Your shortcut"), std::nullopt, std::nullopt, theme);
    EXPECT_EQ(heading.findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(heading.eyebrow(), std::nullopt);
    GuidedSetupHeading full(QStringLiteral("Your shortcut"), QStringLiteral("Detail"), QStringLiteral("Step 1 of 3"), theme);
    EXPECT_EQ(full.findChildren<QLabel*>().size(), 3);
}

TEST(ComponentsTest, AChoiceRowRunsItsToggleOncePerClickAndNeverChangesItself)
{
    int toggles = 0;
    GuidedChoiceRow row(QStringLiteral("Email"), std::nullopt, false, QStringLiteral("macSetup.place.email"), new QLabel,
        theme);
    QObject::connect(&row, &QAbstractButton::clicked, [&toggles] { ++toggles; });
    row.click();
    EXPECT_EQ(toggles, 1);
    // A click is only reported. The row stays unselected until its owner, which holds the answer,
    // says otherwise.
    EXPECT_FALSE(row.selected());
    EXPECT_EQ(row.objectName(), QStringLiteral("macSetup.place.email"));
}

// Decodes a picture with ZBar and returns a null string if no code is found, so a failed scan
// shows up as a mismatch with the expected address.
QString decodedQR(const QImage& picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads each scan line to a multiple of four bytes, while ZBar expects tightly packed
    // rows. A 174 pixel row occupies 176 bytes, so copying the buffer whole would shift every
    // following row by two more pixels.
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Y800 is one grey byte per pixel, matching Grayscale8. ZBar keeps the pointer without
    // copying, so pixels has to outlive the image.
    zbar::Image image(unsigned(gray.width()), unsigned(gray.height()), "Y800", pixels.constData(), unsigned(pixels.size()));
    if (scanner.scan(image) <= 0)
        return {};
    return QString::fromStdString(image.symbol_begin()->get_data());
}

TEST(ComponentsTest, TheQRCodeReadsBackAsTheAddressAtBothSizes)
{
    const QImage code = OtherAppQRCode::codeImage(otherAppAddress());
    ASSERT_FALSE(code.isNull());
    // A width divisible by the scale means that each module covers a whole number of pixels.
    EXPECT_EQ(code.width() % OtherAppQRCode::moduleScale, 0);
    for (double size : { 150.0, 112.0 }) {
        OtherAppQRCode view(otherAppAddress(), size);
        // The view is wider than the requested size by a factor of 1.16, rounded up: 150 gives
        // 174, and 112 gives 129.92 and so 130.
        EXPECT_EQ(view.width(), int(std::ceil(size * 1.16)));
        EXPECT_EQ(decodedQR(view.grab().toImage()), otherAppAddress().toString()) << size;
    }
    EXPECT_TRUE(otherAppAddress().scheme() == QStringLiteral("https"));
}

// Members are built in declaration order, and later ones use earlier ones: defaults needs the
// folder, permissions the checks, and model the defaults. Keep that order when adding members.
class SetupScreensTest : public test::ManualClockTest {
protected:
    SetupScreensTest() : defaults(folder.file("defaults.json")) { }

    // The first run settles pending events, so that timers they start exist before the clock
    // jumps. The second run delivers what has become due.
    void wait(double seconds)
    {
        test::runUntilIdle();
        clock.advance(Seconds(seconds));
        test::runUntilIdle();
    }

    test::TemporaryFolder folder;
    UserDefaults defaults;
    test::FakePermissionChecks checks;
    Permissions permissions { checks };
    SetupModel model { defaults };
    SetupFactSources sources;
    int refreshes = 0;
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

TEST_F(SetupScreensTest, TheSetupPageRefreshesAtOnceThenEveryTwoSecondsWhileShown)
{
    SetupPageView page({ .model = model,
        .permissions = permissions,
        .refreshFacts = [this] {
            // Counts the call and then does a real refresh, so the page shows facts taken from the
            // fake checks.
            ++refreshes;
            model.refreshFacts(permissions, sources);
        },
        .switchCard = {},
        .accessibilityOffer = {},
        .shortcutSettings = {},
        .doubleTapSettings = {},
        .recordingControls = {} });
    page.show();
    test::runUntilIdle();
    EXPECT_EQ(refreshes, 1);
    wait(SetupPageView::refreshInterval.count());
    EXPECT_EQ(refreshes, 2);
    page.hide();
    // Ten seconds would cover several intervals, so an unchanged count shows that hiding stops the
    // timer. Showing the page again refreshes at once, without waiting for an interval.
    wait(10);
    EXPECT_EQ(refreshes, 2);
    page.show();
    test::runUntilIdle();
    EXPECT_EQ(refreshes, 3);
    ASSERT_NE(page.findChild<QPushButton*>(QStringLiteral("setup.walkThrough")), nullptr);
    page.findChild<QPushButton*>(QStringLiteral("setup.walkThrough"))->click();
    EXPECT_TRUE(model.presented());
    EXPECT_EQ(model.currentPage(), SetupPage::microphone);
}

TEST_F(SetupScreensTest, TheChecklistRedrawsOnlyWhenARowChanges)
{
    model.refreshFacts(permissions, sources);
    SetupChecklist checklist(model, GuidedSetupTheme::dark());
    // The baseline is taken after construction, so the initial build does not count. Two refreshes
    // with equal facts must leave it alone, and one changed permission adds exactly one rebuild.
    const int first = checklist.rebuilds();
    model.refreshFacts(permissions, sources);
    model.refreshFacts(permissions, sources);
    EXPECT_EQ(checklist.rebuilds(), first);
    checks.microphoneStatus = CaptureAuthorization::authorized;
    model.refreshFacts(permissions, sources);
    EXPECT_EQ(checklist.rebuilds(), first + 1);
    EXPECT_EQ(checklist.rows().at(0).state, QStringLiteral("Allowed"));
    // Widgets released with deleteLater remain children until this event is handled, and findChild
    // could otherwise return a button from a replaced row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* open = checklist.findChild<QPushButton*>(QStringLiteral("setup.step.speech.open"));
    EXPECT_EQ(open, nullptr);
    auto* accessibility = checklist.findChild<QPushButton*>(QStringLiteral("setup.step.accessibility.open"));
    ASSERT_NE(accessibility, nullptr);
    accessibility->click();
    EXPECT_TRUE(model.presented());
    EXPECT_EQ(model.currentPage(), SetupPage::accessibility);
}

TEST_F(SetupScreensTest, ThePlacesDemoDrawsThirtyFramesASecondAndStandsStillWithReducedMotion)
{
    // The third argument is reduced motion: false here, true for the second demo, which must not
    // animate even while shown.
    GuidedPlacesDemo moving({ SetupPlace::email }, 6, false, theme);
    moving.resize(moving.sizeHint());
    moving.show();
    test::runUntilIdle();
    EXPECT_TRUE(moving.isAnimating());
    wait(1.2);
    EXPECT_EQ(moving.currentFrame().shownWords, 7);
    GuidedPlacesDemo still({ SetupPlace::email }, 6, true, theme);
    still.show();
    test::runUntilIdle();
    EXPECT_FALSE(still.isAnimating());
    EXPECT_FALSE(still.currentFrame().listening);
    // Hiding stops the animation immediately; no event loop run comes between this call and the
    // check.
    moving.hide();
    EXPECT_FALSE(moving.isAnimating());
}

} // namespace
} // namespace cantomelle

namespace {

TEST(OtherAppSectionTest, CopiesTheLinkOnceEachTimeAndRemembersThePhone)
{
    cantomelle::test::TemporaryUserDefaults defaults;
    cantomelle::test::FakeClipboard clipboard;
    {
        // The inner scope destroys this section before the next is built, so anything the second
        // one knows must have come through the defaults.
        cantomelle::OtherAppSection section(*defaults, clipboard, true);
        auto* copy = section.findChild<QPushButton*>(QStringLiteral("otherApp.copy"));
        auto* have = section.findChild<QPushButton*>(QStringLiteral("otherApp.have"));
        EXPECT_EQ(copy->text(), QStringLiteral("Copy the iPhone link"));
        copy->click();
        copy->click();
        EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
        EXPECT_EQ(clipboard.plainText(), cantomelle::otherAppAddress().toString());
        EXPECT_EQ(clipboard.items().size(), 1u);
        // The section is never shown, so isVisible would be false for every child. isHidden
        // reports whether the button itself was hidden.
        EXPECT_FALSE(have->isHidden());
        have->click();
        EXPECT_TRUE(have->isHidden());
        EXPECT_EQ(defaults->boolean(cantomelle::SetupModel::otherAppHandledKey).valueOr(false), true);
    }
    const cantomelle::OtherAppSection again(*defaults, clipboard, true);
    EXPECT_TRUE(again.findChild<QPushButton*>(QStringLiteral("otherApp.have"))->isHidden());
    // The handled answer persists, but the Copied label belongs to a single section and starts
    // afresh.
    EXPECT_EQ(again.findChild<QPushButton*>(QStringLiteral("otherApp.copy"))->text(), QStringLiteral("Copy the iPhone link"));
}

TEST(OtherAppSectionTest, WithoutAnAccountServiceItSaysOnlyThatThePhoneAppNeedsOne)
{
    cantomelle::test::TemporaryUserDefaults defaults;
    cantomelle::test::FakeClipboard clipboard;
    const cantomelle::OtherAppSection section(*defaults, clipboard, false);
    EXPECT_EQ(section.findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(section.findChild<cantomelle::OtherAppQRCode*>(), nullptr);
    EXPECT_EQ(section.findChild<QLabel*>(QStringLiteral("otherApp.pitch"))->text(),
        QStringLiteral("Needs a Cantomelle account"));
}

} // namespace
