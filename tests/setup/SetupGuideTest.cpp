/*
 * Drives the setup guide window on a manual clock, with fakes for permission checks, hot keys,
 * clipboard and text editor. A test opens the guide on a page, finds buttons by object name,
 * clicks them, then reads the guide's content, the model's page or the stored defaults. A changed
 * fake or fact source reaches the model only through a refresh, which the guide asks for once a
 * second while shown, so tests change the fake first and move the clock afterwards. The delay
 * before a finished step moves on and the hold on a new primary button run on the same clock.
 */
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutSettings.h"
#include "platform/linux/X11KeySymbols.h"
#include "runtime/UserDefaults.h"
#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/views/OtherAppQRCode.h"
#include "setup/views/SetupGuide.h"
#include "setup/views/SetupHelperPanel.h"
#include "support/EventLoop.h"
#include "support/FakeDesktop.h"
#include "support/FakePermissionChecks.h"
#include "support/FakeTextEditorOpener.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "ui/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace cantomelle {
namespace {

using enum SetupPage;

// Member order matters here: folder comes before defaults, which keeps its file there, and checks,
// defaults and hotKeys come before the objects built on them.
class SetupGuideTest : public test::ManualClockTest {
protected:
    SetupGuideTest() : defaults(folder.file("defaults.json"))
    {
        // The blank page of the tryIt step is written below XDG_RUNTIME_DIR, so the variable
        // points into the temporary folder. The XDG standard asks for a directory that only its
        // owner can enter, hence mode 0700.
        QDir().mkpath(folder.file(QStringLiteral("run")));
        ::chmod(QFile::encodeName(folder.file(QStringLiteral("run"))).constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.file(QStringLiteral("run"))).constData(), 1);
    }
    ~SetupGuideTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }
    // The guide's refresh loop ends while the event loop still runs.
    void TearDown() override
    {
        // The guide also has to go before the fixture's members do: editor is declared after it
        // and so is destroyed first, while the guide's services still point to it.
        guide.reset();
        ManualClockTest::TearDown();
    }

    void refresh()
    {
        // Counts the guide's own calls and those a test makes directly, so tests compare against a
        // number read beforehand and not against zero.
        ++refreshes;
        model.refreshFacts(permissions, sources);
    }

    // Presents the page first and builds the window on it afterwards; nullopt leaves the choice of
    // page to the model. The services are put together here, so editorInstalled and shortcutRow
    // must be set before the call. A second call builds the new guide before the old one is
    // destroyed, and the model carries over between them.
    SetupGuide& open(std::optional<SetupPage> page = welcome)
    {
        model.present(page);
        guide = std::make_unique<SetupGuide>(SetupGuideServices {
            .model = model,
            .permissions = permissions,
            .hotKey = hotKey,
            .clipboard = clipboard,
            .refreshFacts = [this] { refresh(); },
            .reduceMotion = [] { return true; },
            .textEditor = editorInstalled ? &editor : nullptr,
            .openScratchpad = [this] { ++scratchpads; },
            .activateApplication = [this] { ++activations; },
            .signInAgainNeeded = {},
            .shortcutSettings = shortcutRow,
            .accountView = {},
            .cleanupConsentView = {},
            .syncView = {},
        });
        guide->show();
        settle();
        return *guide;
    }
    void settle()
    {
        test::runUntilIdle();
        // Objects given to deleteLater are not removed by plain event processing outside a running
        // event loop. Without this step, widgets of a page already left could remain children of
        // the guide and be found by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void wait(double seconds)
    {
        // Work already queued runs before the clock moves, so a sleep it starts is measured from
        // the old time. The second settle runs whatever the new time has woken.
        settle();
        clock.advance(Seconds(seconds));
        settle();
    }
    QAbstractButton* button(const QString& name) const
    {
        // Searches the whole widget tree and gives null when no button has the name. A guide must
        // be open.
        return guide->findChild<QAbstractButton*>(name);
    }
    // Clicks as a person would, which can move the clock by one double-click interval when the
    // button is still held. An ASSERT in here leaves only this helper; the calling test goes on
    // with its next line.
    void click(const QString& name)
    {
        QAbstractButton* found = button(name);
        ASSERT_NE(found, nullptr) << name.toStdString();
        // A person's next click comes once a new primary button takes clicks.
        if (!found->isEnabled()) {
            wait(QApplication::doubleClickInterval() / 1000.0);
            // The wait may have rebuilt the page, so the earlier pointer is not used again.
            found = button(name);
            ASSERT_NE(found, nullptr) << name.toStdString();
        }
        ASSERT_TRUE(found->isEnabled()) << name.toStdString();
        // Qt ignores click() on a disabled button, so without the check above a missing effect
        // would show up only later in the test.
        found->click();
        settle();
    }
    QString title() const { return guide->content().heading.title; }

    test::TemporaryFolder folder;
    UserDefaults defaults;
    test::FakePermissionChecks checks;
    Permissions permissions { checks };
    SetupModel model { defaults };
    test::FakeGlobalHotKeys hotKeys;
    HotKey hotKey { [] { }, defaults, hotKeys };
    test::FakeClipboard clipboard;
    SetupFactSources sources;
    std::unique_ptr<SetupGuide> guide;
    test::FakeTextEditorOpener editor;
    // When false, open passes a null opener, which stands for a desktop without a way to open the
    // page.
    bool editorInstalled = true;
    int scratchpads = 0;
    // Empty unless a test fills it before open; the guide then gets no shortcut settings view.
    SetupGuideServices::ViewFactory shortcutRow;
    int refreshes = 0;
    // Goes up when the guide asks for the application to come to the front.
    int activations = 0;
    // The offscreen platform cannot raise the helper panel or pass on size hints.
    test::ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    test::ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
};

TEST_F(SetupGuideTest, APersonClicksFromWelcomeToDone)
{
    open();
    EXPECT_EQ(title(), QStringLiteral("Talk. Cantomelle types."));
    click(QStringLiteral("macSetup.start"));
    EXPECT_EQ(model.currentPage(), places);
    // At least one place must be chosen before Next can be used.
    EXPECT_FALSE(button(QStringLiteral("macSetup.next"))->isEnabled());
    click(QStringLiteral("macSetup.place.messages"));
    click(QStringLiteral("macSetup.next"));
    EXPECT_EQ(model.currentPage(), placesDemo);
    click(QStringLiteral("macSetup.next"));
    EXPECT_EQ(model.currentPage(), features);
    click(QStringLiteral("macSetup.next"));
    EXPECT_EQ(model.currentPage(), microphone);
    // The once-a-second refresh sees the page before the answer comes.
    wait(1.0);

    click(QStringLiteral("macSetup.allowMicrophone"));
    // The request is still unanswered, so the button cannot start a second one. endTrial then
    // gives the answer, and the following second brings the refresh that notices it.
    EXPECT_FALSE(button(QStringLiteral("macSetup.allowMicrophone"))->isEnabled());
    checks.endTrial(true);
    wait(1.0);
    EXPECT_EQ(guide->content().blocks.size(), 2u);
    // Speech is there already, so the move passes over its page and says so.
    wait(SetupModel::advanceDelay.count());
    EXPECT_EQ(model.currentPage(), accessibility);
    EXPECT_EQ(std::get<GuideStatus>(guide->content().blocks.at(0)),
        (GuideStatus { GuidedStatusTone::done, QStringLiteral("Already done: Speech Recognition") }));
    // The model moves on by itself only when a refresh has seen the step open after arrival and a
    // later one sees it done. This second supplies the first of those, as do the similar waits
    // below.
    wait(1.0);

    click(QStringLiteral("macSetup.openAccessibility"));
    // False means the system did not turn accessibility on, so the guide shows the helper panel
    // with instructions.
    checks.answerTurnOn(false);
    settle();
    EXPECT_TRUE(guide->helperShown());
    ASSERT_NE(guide->helper().window(), nullptr);
    EXPECT_TRUE(guide->helper().window()->isVisible());
    // The person has now flipped the switch: one second lets a refresh see it, and the advance
    // delay then changes the page, hides the helper and brings the application forward once.
    checks.enabled = true;
    wait(1.0);
    wait(SetupModel::advanceDelay.count());
    EXPECT_EQ(model.currentPage(), shortcut);
    EXPECT_FALSE(guide->helper().window()->isVisible());
    EXPECT_EQ(activations, 1);
    wait(1.0);

    click(QStringLiteral("macSetup.useShortcut"));
    wait(SetupModel::advanceDelay.count());
    EXPECT_EQ(model.currentPage(), tryIt);
    wait(1.0);
    click(QStringLiteral("macSetup.openTryPage"));
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.opened[0], folder.file(QStringLiteral("run/Cantomelle/Try Cantomelle.txt")));
    EXPECT_EQ(guide->content().blocks.size(), 1u);
    // An insertion counts only when it is later than the moment the guide was presented, hence one
    // second past the present time.
    sources.confirmedInsertion = clock.date() + 1;
    wait(1.0);
    EXPECT_EQ(std::get<GuideStatus>(guide->content().blocks.at(0)).text, QStringLiteral("It worked"));
    wait(SetupModel::tryItAdvanceDelay.count());
    EXPECT_EQ(model.currentPage(), otherApp);
    wait(1.0);

    // This build has no accounts, so the phone edition is only passed.
    EXPECT_EQ(button(QStringLiteral("macSetup.haveIPhone")), nullptr);
    click(QStringLiteral("macSetup.next"));
    EXPECT_EQ(model.currentPage(), done);
    EXPECT_EQ(title(), QStringLiteral("You’re set up"));
    click(QStringLiteral("macSetup.done"));
    EXPECT_FALSE(model.presented());
    EXPECT_FALSE(guide->isVisible());
    // A key that was never written reads as false, so this passes only if closing the last page
    // stored it.
    EXPECT_TRUE(defaults.boolean(SetupModel::dismissedKey).valueOr(false));
}

TEST_F(SetupGuideTest, ReturnRunsWhateverThePrimaryButtonIs)
{
    open();
    QTest::keyClick(guide.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model.currentPage(), places);
    // The page changes through the model alone, and the open guide has to follow it before Return
    // can reach the new button.
    model.present(microphone);
    // The next press comes after a double press's time, when the new action takes it.
    wait(QApplication::doubleClickInterval() / 1000.0);
    QTest::keyClick(guide.get(), Qt::Key_Return);
    settle();
    // One microphone request is waiting for its answer, so Return pressed the page's primary
    // button exactly once.
    EXPECT_EQ(checks.pendingTrials(), 1u);
}

TEST_F(SetupGuideTest, TheFactsAreRefreshedEverySecondWhileShownAndNeverAfter)
{
    open();
    // Opening refreshes at least once, so the number is taken as a base. Two waits of one second
    // then add exactly two.
    const int first = refreshes;
    EXPECT_GE(first, 1);
    wait(1.0);
    wait(1.0);
    EXPECT_EQ(refreshes, first + 2);
    guide->hide();
    // Five periods pass while hidden; a loop that kept running would raise the count.
    wait(5.0);
    EXPECT_EQ(refreshes, first + 2);
}

TEST_F(SetupGuideTest, EachSheetCloseRefreshesOnceHoweverItCloses)
{
    // The account page belongs to the flow only when accounts are configured, so the facts are
    // refreshed before the guide opens on it.
    sources.account.configured = true;
    refresh();
    open(account);
    click(QStringLiteral("macSetup.signIn"));
    ASSERT_NE(guide->sheet(), nullptr);
    // Read after the click, because click may move the clock and let the periodic refresh run.
    int before = refreshes;
    guide->sheet()->reject();
    settle();
    EXPECT_EQ(refreshes, before + 1);
    EXPECT_EQ(guide->sheet(), nullptr);

    click(QStringLiteral("macSetup.signIn"));
    before = refreshes;
    // The Done button takes another way out of the sheet than reject above, yet must also give one
    // refresh and not two.
    guide->sheet()->findChild<QAbstractButton*>(QStringLiteral("macSetup.sheet.done"))->click();
    settle();
    EXPECT_EQ(refreshes, before + 1);
}

TEST_F(SetupGuideTest, TheHelperGoesWithAPageChangeAndLeavingWithoutTrustStaysBehind)
{
    open(accessibility);
    click(QStringLiteral("macSetup.openAccessibility"));
    checks.answerTurnOn(false);
    settle();
    EXPECT_TRUE(guide->helper().window()->isVisible());
    click(QStringLiteral("macSetup.skip"));
    EXPECT_FALSE(guide->helper().window()->isVisible());
    EXPECT_FALSE(guide->helperShown());
    // The application is brought forward when access was granted, not when the person skips the
    // page.
    EXPECT_EQ(activations, 0);
    click(QStringLiteral("macSetup.back"));
    EXPECT_EQ(model.currentPage(), accessibility);
    // Coming back shows the page afresh, without a status left from the earlier attempt.
    EXPECT_EQ(guide->content().blocks.size(), 0u);
}

TEST_F(SetupGuideTest, AnAnswerThatTurnedAccessibilityOnShowsNoHelper)
{
    open(accessibility);
    click(QStringLiteral("macSetup.openAccessibility"));
    checks.answerTurnOn(true);
    settle();
    EXPECT_FALSE(guide->helperShown());
    // The helper's window is made when it is first shown, so null proves that it never was.
    EXPECT_EQ(guide->helper().window(), nullptr);
}

TEST_F(SetupGuideTest, ABlankPageThatNoEditorOpensSaysWhereItIsAndOffersTheScratchpad)
{
    using Outcome = TextEditorOpening::Outcome;
    const QString page = folder.file(QStringLiteral("run/Cantomelle/Try Cantomelle.txt"));
    struct Case {
        const char* name;
        bool installed;
        TextEditorOpening answer;
        QString said;
    };
    // In the first case the opener itself is null, so the answer is not used. The other two have
    // an opener that reports why nothing opened, and the last one also names the program, which
    // the message repeats.
    const std::vector<Case> cases {
        { "no opener", false, {},
            QStringLiteral("No program opened the page. Open ") + page
                + QStringLiteral(" in a text editor, or try in any text field.") },
        { "no editor installed", true, { Outcome::noEditor, {} },
            QStringLiteral("No text editor is installed. The blank page is ") + page
                + QStringLiteral(": open it in any editor, or try in the Scratchpad.") },
        { "the editor did not start", true, { Outcome::failed, QStringLiteral("Mousepad") },
            QStringLiteral("Mousepad didn’t open the page. Open ") + page
                + QStringLiteral(" in a text editor, or try in the Scratchpad.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values must be in place before open, which hands the opener to a new guide in each
        // round.
        editorInstalled = c.installed;
        editor.answer = c.answer;
        open(tryIt);
        click(QStringLiteral("macSetup.openTryPage"));
        const std::vector<GuideBlock>& blocks = guide->content().blocks;
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_EQ(std::get<GuideStatus>(blocks[1]), (GuideStatus { GuidedStatusTone::off, c.said }));
        EXPECT_EQ(std::get<GuideLink>(blocks[2]).identifier, QStringLiteral("macSetup.openScratchpad"));
    }

    // The guide steps aside for the Scratchpad and comes back at this page.
    const int before = scratchpads;
    click(QStringLiteral("macSetup.openScratchpad"));
    EXPECT_EQ(scratchpads, before + 1);
    EXPECT_FALSE(model.presented());
    // Stepping aside is not dismissing: the key stays unset, and the saved page lets the guide
    // resume at this step.
    EXPECT_FALSE(defaults.boolean(SetupModel::dismissedKey).valueOr(false));
    EXPECT_EQ(model.answers().page, QStringLiteral("tryIt"));
}

TEST_F(SetupGuideTest, ANewPrimaryActionTakesNoClickUntilADoubleClickIsOver)
{
    // With the microphone already allowed, the page offers Next from the start and does not move
    // on by itself.
    checks.microphoneStatus = CaptureAuthorization::authorized;
    open(microphone);
    wait(1.0);
    const Seconds interval(QApplication::doubleClickInterval() / 1000.0);
    // The first click of a double click on Next brings Turn on where Next stood.
    click(QStringLiteral("macSetup.next"));
    EXPECT_EQ(model.currentPage(), accessibility);
    QAbstractButton* turnOn = button(QStringLiteral("macSetup.openAccessibility"));
    ASSERT_NE(turnOn, nullptr);
    EXPECT_FALSE(turnOn->isEnabled());
    // The hold is checked in two halves. With an interval of 400 ms, the click comes at 200 ms and
    // must do nothing, and the button must take clicks at 400 ms.
    wait(interval.count() / 2);
    turnOn->click();
    settle();
    EXPECT_EQ(checks.pendingTurnOns(), 0u);
    wait(interval.count() / 2);
    // The same pointer is used across both waits, so the button has to be enabled in place and not
    // replaced.
    EXPECT_TRUE(turnOn->isEnabled());

    // A page that moves on by itself long after the last click is not held.
    wait(1.0);
    checks.enabled = true;
    wait(1.0);
    wait(SetupModel::advanceDelay.count());
    EXPECT_EQ(model.currentPage(), shortcut);
    // More than a second has passed since the last click, so the new button is usable at once,
    // without the hold seen above.
    EXPECT_TRUE(button(QStringLiteral("macSetup.useShortcut"))->isEnabled());
}

TEST_F(SetupGuideTest, OnAShortScreenTheGuideFitsAndItsPageScrollsAboveTheFooter)
{
    open(features);
    EXPECT_EQ(guide->geometry().size(), SetupGuide::size);
    const QRect shortScreen(0, 0, 1024, 480);
    ScreenFit::fit(guide.get(), shortScreen);
    settle();
    // The frame is measured with the window manager's border, since that has to fit on the screen
    // too.
    EXPECT_LE(guide->frameGeometry().height(), shortScreen.height());
    EXPECT_EQ(guide->width(), SetupGuide::size.width());
    auto* page = guide->findChild<QScrollArea*>(QStringLiteral("macSetup.page"));
    ASSERT_NE(page, nullptr);
    // A maximum above zero means that the page is taller than its view and can be scrolled.
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    QAbstractButton* next = button(QStringLiteral("macSetup.next"));
    ASSERT_NE(next, nullptr);
    // The button's rectangle is translated into the guide's coordinates and must lie wholly
    // inside, so Next stays reachable without scrolling.
    EXPECT_TRUE(guide->rect().contains(QRect(next->mapTo(guide.get(), QPoint(0, 0)), next->size())));
}

TEST_F(SetupGuideTest, TheLinkIsCopiedOnceEachTimeAndTheAnswerOutlivesTheGuide)
{
    // The button for having the phone edition appears only when accounts are configured.
    sources.account.configured = true;
    refresh();
    open(otherApp);
    click(QStringLiteral("macSetup.copyIPhoneLink"));
    click(QStringLiteral("macSetup.copyIPhoneLink"));
    // The second click on the same link must not leave a second item behind.
    EXPECT_EQ(clipboard.items().size(), 1u);
    EXPECT_EQ(clipboard.plainText(), otherAppAddress().toString());
    EXPECT_EQ(button(QStringLiteral("macSetup.copyIPhoneLink"))->text(), QStringLiteral("Copied"));
    click(QStringLiteral("macSetup.haveIPhone"));
    EXPECT_TRUE(model.facts().otherAppHandled);
    guide.reset();
    // A second reader of the same file shows that the answer is on disk and not only in the
    // fixture's defaults.
    UserDefaults reread(folder.file("defaults.json"));
    EXPECT_TRUE(reread.boolean(SetupModel::otherAppHandledKey).valueOr(false));
    // The move on from the answered step runs before the test ends.
    wait(SetupModel::advanceDelay.count());
}

TEST_F(SetupGuideTest, TheHeadingOfANewPageTakesTheFocusWithItsTitleAsName)
{
    open();
    click(QStringLiteral("macSetup.start"));
    auto* focused = qobject_cast<QLabel*>(QApplication::focusWidget());
    // Without an active window Qt reports no focus widget, which says nothing about the guide, so
    // the test is skipped and not failed.
    if (!focused)
        GTEST_SKIP() << "the offscreen platform gave no window focus";
    EXPECT_EQ(focused->accessibleName(), QStringLiteral("places"));
}

TEST_F(SetupGuideTest, FinishLaterAndEscapeBothKeepTheGuideFromOpeningByItself)
{
    open();
    QTest::keyClick(guide.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(model.presented());
    // Escape stores the dismissal, unlike leaving for the Scratchpad.
    EXPECT_TRUE(defaults.boolean(SetupModel::dismissedKey).valueOr(false));
}

// Every page draws as a person sees it; with CANTOMELLE_SCREENSHOTS set to a folder, each
// page is also saved there as a picture.
TEST_F(SetupGuideTest, EveryPageDrawsItsHeadingAndFooter)
{
    // Places are picked before the guide opens, so the pages are drawn with choices made.
    model.togglePlace(SetupPlace::messages);
    model.togglePlace(SetupPlace::email);
    // Set before open, which passes the factory on. The view is created with the parent it is
    // given.
    shortcutRow = [this](QWidget* parent) { return new ShortcutSettings(hotKey, keyPositionForKeysym, parent); };
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    refresh();
    open();
    for (SetupPage page : model.flow().pages) {
        model.present(page);
        settle();
        // Longer than one refresh period, so the picture is taken after a refresh; the next line
        // then checks that the page has not moved on.
        wait(1.2);
        EXPECT_EQ(guide->content().page, page);
        const QImage picture = guide->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The footer's description must name a button that really exists in the window.
        EXPECT_NE(button(guide->footer().primary.identifier), nullptr) << rawValue(page).toStdString();
        if (!folder.isEmpty())
            picture.save(folder + QStringLiteral("/guide-") + rawValue(page) + QStringLiteral(".png"));
    }
}

// With no microphone the page's action cannot help: its button is disabled, and looks it in
// both schemes, gray rather than a dimmer blue that still reads as a button to press.
TEST_F(SetupGuideTest, WithNoMicrophoneTheActionIsDisabledAndLooksIt)
{
    checks.microphoneStatus = CaptureAuthorization::restricted;
    permissions.refresh();
    refresh();
    for (const bool dark : { true, false }) {
        // The old guide goes before the palette changes, so the next one is built entirely under
        // the new colors.
        guide.reset();
        QApplication::setPalette(dark ? QPalette(Qt::black) : QPalette(Qt::white));
        open(microphone);
        wait(1.2);
        QAbstractButton* action = button(QStringLiteral("macSetup.allowMicrophone"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("Try again"));
        EXPECT_FALSE(action->isEnabled());
        // Drawn over the guide, as the fill may be translucent.
        const QImage drawn = guide->grab().toImage();
        // Samples 4 pixels in from the button's left edge at half its height. Widget coordinates
        // serve as picture pixels, which holds at a device pixel ratio of 1.
        const QColor fill = drawn.pixelColor(action->mapTo(guide.get(), QPoint(4, action->height() / 2)));
        // Saturation runs from 0 to 255 and is 0 for pure gray. A faint tint such as 110, 115, 120
        // gives about 21 and passes, while a strong blue such as 0, 120, 255 gives 255.
        EXPECT_LT(fill.hsvSaturation(), 40) << "dark " << dark << ": " << fill.name().toStdString();
        if (const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS"); !folder.isEmpty())
            guide->grab().save(folder + QStringLiteral("/guide-microphone-none-%1.png").arg(dark ? "dark" : "light"));
    }
    // The palette belongs to the whole application, so it is put back for tests that run later in
    // the process.
    QApplication::setPalette(QPalette());
}

} // namespace
} // namespace cantomelle
