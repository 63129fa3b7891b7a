/*
 * Checks the guide's text, status lines and buttons as plain data, without creating a widget. Each
 * test builds a state with the on helper, passes it to setupGuidePage for the heading and blocks
 * and to setupGuideFooter for the buttons, and compares the result. Many tests then change a field
 * and ask again, which shows which fact or flag decides the wording. Such a change leaves the flow
 * as it was first computed; calling on again recomputes it.
 */
#include "setup/SetupGuideContent.h"
#include "setup/SetupSteps.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using enum SetupPage;

// A guide on `page` of the flow for these answers and facts.
SetupGuideState on(SetupPage page, SetupFacts facts = {}, SetupAnswers answers = {})
{
    // The arguments are moved into the state first, so the page list must be computed from the
    // state's own copies and not from the emptied parameters.
    SetupGuideState state;
    state.answers = std::move(answers);
    state.facts = std::move(facts);
    state.flow.pages = setupFlowPages(state.answers, state.facts);
    // A page that is not in the flow has a negative position, which becomes 0, the first page. A
    // test for a page that depends on certain answers or facts must therefore pass them in, or it
    // will read the first page instead.
    state.flow.index = std::max(state.flow.position(page), 0);
    state.shortcutText = QStringLiteral("Ctrl+Alt+D");
    return state;
}

// Picks the status blocks out of a page in their order and ignores the other kinds. The lines are
// copied, so the result stays valid when the content passed in was a temporary.
std::vector<GuideStatus> statusLines(const GuidePageContent& content)
{
    std::vector<GuideStatus> lines;
    for (const GuideBlock& block : content.blocks) {
        if (const auto* status = std::get_if<GuideStatus>(&block))
            lines.push_back(*status);
    }
    return lines;
}

// Leaves the other facts at their defaults, so a case differs from a fresh state by this one
// permission.
SetupFacts withMicrophone(PermissionFact fact)
{
    SetupFacts facts;
    facts.microphone = fact;
    return facts;
}

SetupFacts withSpeech(PermissionFact fact)
{
    SetupFacts facts;
    facts.speech = fact;
    return facts;
}

// Wraps one expected line as a list, so that a comparison also fails when the page has extra
// status lines. The text is read as UTF-8 because some messages contain curly apostrophes or an
// ellipsis.
std::vector<GuideStatus> one(GuidedStatusTone tone, const char* text)
{
    return { GuideStatus { tone, QString::fromUtf8(text) } };
}

// One row of the permission table. An empty status means that the page must show no status line at
// all, and enabled refers to the primary button.
struct PermissionCase {
    SetupPage page;
    SetupFacts facts;
    const char* detail;
    std::optional<GuideStatus> status;
    const char* primary;
    bool enabled;
};

void PrintTo(const PermissionCase& c, std::ostream* out)
{
    *out << rawValue(c.page).toStdString() << ": " << c.primary;
}

class PermissionPageTest : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionPageTest, DetailStatusAndButtonFollowTheFact)
{
    const PermissionCase& c = GetParam();
    const SetupGuideState state = on(c.page, c.facts);
    const GuidePageContent content = setupGuidePage(state);
    EXPECT_EQ(content.heading.detail, QString::fromUtf8(c.detail));
    const std::vector<GuideStatus> lines = statusLines(content);
    if (c.status) {
        EXPECT_EQ(lines, std::vector { *c.status });
    } else {
        EXPECT_TRUE(lines.empty());
    }
    const GuideFooter footer = setupGuideFooter(state);
    EXPECT_EQ(footer.primary.title, QString::fromUtf8(c.primary));
    EXPECT_EQ(footer.primary.enabled, c.enabled);
    // Skip is expected in every case, including those where the primary button is disabled, so a
    // missing device or model cannot trap the user on the page.
    EXPECT_EQ(footer.secondary->title, QStringLiteral("Skip"));
}

using enum PermissionFact;
using Tone = GuidedStatusTone;

// Both permissions are run through the same four facts. Undetermined asks and shows no status,
// allowed moves on with Next, and denied offers an enabled retry. Restricted keeps the retry title
// but disables it: the device or speech model is absent, so the detail says what to connect or
// install, or to skip.
INSTANTIATE_TEST_SUITE_P(EveryFact, PermissionPageTest,
    testing::Values(
        PermissionCase { microphone, withMicrophone(undetermined),
            "Cantomelle turns what you say into text. It tries your microphone once.", std::nullopt, "Allow microphone",
            true },
        PermissionCase { microphone, withMicrophone(allowed),
            "Cantomelle turns what you say into text. It tries your microphone once.",
            GuideStatus { Tone::done, QStringLiteral("Microphone allowed") }, "Next", true },
        PermissionCase { microphone, withMicrophone(denied),
            "Cantomelle couldn't open your microphone. Check in your sound settings that it isn't muted or in use, then "
            "click Try again.",
            GuideStatus { Tone::off, QStringLiteral("Microphone didn't open") }, "Try again", true },
        PermissionCase { microphone, withMicrophone(restricted),
            "Cantomelle can't find a microphone. Connect one or check that PulseAudio or PipeWire runs, or skip for now.",
            GuideStatus { Tone::off, QStringLiteral("No microphone found") }, "Try again", false },
        PermissionCase { speech, withSpeech(undetermined),
            "Speech Recognition turns your voice into words on this computer.", std::nullopt, "Allow Speech Recognition",
            true },
        PermissionCase { speech, withSpeech(allowed), "Speech Recognition turns your voice into words on this computer.",
            GuideStatus { Tone::done, QStringLiteral("Speech Recognition allowed") }, "Next", true },
        PermissionCase { speech, withSpeech(denied), "Speech Recognition is turned off for Cantomelle. Click Try again.",
            GuideStatus { Tone::off, QStringLiteral("Speech Recognition turned off") }, "Try again", true },
        PermissionCase { speech, withSpeech(restricted),
            "The speech model isn't installed. Install the package pocketsphinx-en-us, or skip for now.",
            GuideStatus { Tone::off, QStringLiteral("Speech model not installed") }, "Try again", false }));

TEST(SetupGuideContentTest, APermissionRequestRunningDisablesItsButton)
{
    SetupGuideState state = on(microphone);
    // The flag is set while a request is under way, and disabling the button keeps a second click
    // from starting another.
    state.requesting = true;
    EXPECT_FALSE(setupGuideFooter(state).primary.enabled);
}

TEST(SetupGuideContentTest, TheWelcomePageHasNoEyebrowNoBackAndOffersToFinishLater)
{
    const SetupGuideState state = on(welcome);
    const GuidePageContent content = setupGuidePage(state);
    EXPECT_EQ(content.heading.title, QStringLiteral("Talk. Cantomelle types."));
    EXPECT_EQ(content.heading.eyebrow, std::nullopt);
    const GuideFooter footer = setupGuideFooter(state);
    EXPECT_FALSE(footer.back);
    // The secondary button here has its own identifier for leaving the guide until later, where
    // the permission pages have Skip.
    EXPECT_EQ(footer.secondary->identifier, QStringLiteral("macSetup.later"));
    EXPECT_EQ(footer.primary.title, QStringLiteral("Get started"));
    EXPECT_EQ(footer.primary.identifier, QStringLiteral("macSetup.start"));
}

TEST(SetupGuideContentTest, PlacesNeedOneChoiceAndTheDemoTitleNamesASinglePlace)
{
    // Walks through none, one and two places. With none the footer is disabled and the demo title
    // is general, one place enables the footer and names itself in the title, and a second brings
    // the general title back.
    SetupAnswers answers;
    EXPECT_FALSE(setupGuideFooter(on(places, {}, answers)).primary.enabled);
    EXPECT_EQ(setupGuidePage(on(placesDemo, {}, answers)).heading.title, QStringLiteral("Say it once. It’s written."));
    answers.places = { SetupPlace::email };
    EXPECT_TRUE(setupGuideFooter(on(places, {}, answers)).primary.enabled);
    EXPECT_EQ(setupGuidePage(on(placesDemo, {}, answers)).heading.title, QStringLiteral("Email without the typing"));
    answers.places.insert(SetupPlace::notes);
    EXPECT_EQ(setupGuidePage(on(placesDemo, {}, answers)).heading.title, QStringLiteral("Say it once. It’s written."));
    // std::get throws if the first block is of another kind, so this also checks that the demo
    // leads the page.
    const auto demo = std::get<GuidePlacesDemo>(setupGuidePage(on(placesDemo, {}, answers)).blocks.at(0));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(demo.places, (std::vector { SetupPlace::email, SetupPlace::notes }));
}

TEST(SetupGuideContentTest, TheFeaturesDetailSaysWhoPickedThem)
{
    SetupAnswers answers;
    answers.places = { SetupPlace::messages };
    EXPECT_EQ(setupGuidePage(on(features, {}, answers)).heading.detail,
        QStringLiteral("We picked these from your answer. Change anything."));
    // Once the user has chosen, the empty feature set counts as their own answer: the detail no
    // longer claims a suggestion, and the primary button waits for a tick.
    answers.featuresChosen = true;
    EXPECT_EQ(setupGuidePage(on(features, {}, answers)).heading.detail, QStringLiteral("Pick all that fit."));
    EXPECT_FALSE(setupGuideFooter(on(features, {}, answers)).primary.enabled);
    EXPECT_EQ(setupGuidePage(on(features)).heading.detail, QStringLiteral("Pick all that fit."))
        << "no place was ticked, so nothing was picked from an answer";
}

TEST(SetupGuideContentTest, FeaturesThatNeedAnAccountAreNeitherTickedNorOfferedWithoutOne)
{
    SetupAnswers answers;
    answers.places = { SetupPlace::email };
    // Reads the answers by reference but returns the rows by value, so they outlive the temporary
    // page they come from and can be looped over directly.
    const auto rows = [&answers](SetupFacts facts) {
        return std::get<GuideChoices>(setupGuidePage(on(features, facts, answers)).blocks.at(0)).rows;
    };
    for (const GuideChoice& row : rows({})) {
        const SetupFeature feature = std::get<SetupFeature>(row.choice);
        // These two features depend on an account. They stay in the list without one, but
        // unavailable and unticked, with the reason at the end of their detail.
        const bool needsAccount = feature == SetupFeature::cleanup || feature == SetupFeature::sync;
        EXPECT_EQ(row.available, !needsAccount) << row.title.toStdString();
        if (needsAccount) {
            EXPECT_FALSE(row.selected) << row.title.toStdString();
            EXPECT_TRUE(row.detail->endsWith(QStringLiteral("This build hasn’t been configured for account sign-in.")))
                << row.detail->toStdString();
        }
    }
    // This local hides the page enumerator of the same name that using enum brings in; inside this
    // test the name means the facts.
    SetupFacts account;
    account.accountConfigured = true;
    account.syncConfigured = true;
    for (const GuideChoice& row : rows(account)) {
        EXPECT_TRUE(row.available) << row.title.toStdString();
        // With the account and sync configured, the email answer preselects every offered feature
        // except notes.
        EXPECT_EQ(row.selected, std::get<SetupFeature>(row.choice) != SetupFeature::notes) << row.title.toStdString();
    }
}

TEST(SetupGuideContentTest, ThePhonePageOffersNothingToTickWithoutAccounts)
{
    SetupGuideState state = on(otherApp);
    // The phone is marked as handled on purpose: without accounts this must not turn into a
    // finished step, neither on the page nor in the summary below.
    state.facts.otherAppHandled = true;
    const GuidePageContent page = setupGuidePage(state);
    EXPECT_EQ(statusLines(page), one(Tone::info, "This build hasn’t been configured for account sign-in."));
    EXPECT_EQ(page.heading.detail, QStringLiteral("Needs a Cantomelle account"));
    for (const GuideBlock& block : page.blocks)
        EXPECT_FALSE(std::holds_alternative<GuidePhoneRow>(block)) << "no code or store link";
    EXPECT_EQ(setupGuideFooter(state).primary.identifier, QStringLiteral("macSetup.next"));
    // Calling on again with the same facts builds the flow anew and lands on the summary, whose
    // last row is the phone step.
    const auto summary = std::get<GuideSummary>(setupGuidePage(on(done, state.facts)).blocks.at(0));
    EXPECT_EQ(summary.rows.back().state, QStringLiteral("Needs an account"));
    EXPECT_FALSE(summary.rows.back().done);
}

TEST(SetupGuideContentTest, SyncIsOfferedWhenSyncIsConfiguredOrThereIsNoAccountAtAll)
{
    const auto rows = [](SetupFacts facts) {
        return std::get<GuideChoices>(setupGuidePage(on(features, facts)).blocks.at(0)).rows.size();
    };
    // Three combinations are compared. With no account there are four rows, sync being listed as
    // unavailable. An account without sync drops that row and leaves three, and configuring sync
    // brings it back to four.
    EXPECT_EQ(rows({}), 4u);
    SetupFacts account;
    account.accountConfigured = true;
    EXPECT_EQ(rows(account), 3u);
    account.syncConfigured = true;
    EXPECT_EQ(rows(account), 4u);
}

TEST(SetupGuideContentTest, TheEyebrowCountsOnlyTheStepsOfTheFlow)
{
    SetupAnswers answers;
    answers.places = { SetupPlace::messages };
    // No features are chosen yet, so the flow follows from the place alone and has six counted
    // steps. Choosing just notes below shortens it to three, while speech remains the second step
    // both times.
    EXPECT_EQ(setupGuidePage(on(speech, {}, answers)).heading.eyebrow, QStringLiteral("Step 2 of 6"));
    answers.featuresChosen = true;
    answers.features = { SetupFeature::notes };
    EXPECT_EQ(setupGuidePage(on(speech, {}, answers)).heading.eyebrow, QStringLiteral("Step 2 of 3"));
}

TEST(SetupGuideContentTest, AccessibilityWaitsOnlyAfterTheHelperShowedAndSaysWhyTypingCannotWork)
{
    SetupGuideState state = on(accessibility);
    EXPECT_TRUE(statusLines(setupGuidePage(state)).empty());
    EXPECT_EQ(setupGuideFooter(state).primary.title, QStringLiteral("Turn on"));
    // Until the helper has been shown, the page has nothing to wait for, so it shows no status and
    // offers Turn on.
    state.helperShown = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)),
        one(Tone::waiting, "Waiting for accessibility. This moves on by itself."));
    state.typingUnavailable = QStringLiteral("No XTEST.");
    // Having the permission replaces the waiting line even though helperShown is still set. The
    // reason that typing cannot work is added after it, so both lines appear, in this order.
    state.facts.accessibility = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)),
        (std::vector { GuideStatus { Tone::done, QStringLiteral("Accessibility is on") },
            GuideStatus { Tone::off, QStringLiteral("No XTEST.") } }));
}

TEST(SetupGuideContentTest, TheShortcutIsReadyOnlyOnceConfirmedAndSaysWhyWhenUnavailable)
{
    SetupGuideState state = on(shortcut);
    EXPECT_TRUE(statusLines(setupGuidePage(state)).empty());
    // The title is built from shortcutText, which the on helper sets to Ctrl+Alt+D.
    EXPECT_EQ(setupGuideFooter(state).primary.title, QStringLiteral("Use Ctrl+Alt+D"));
    state.facts.shortcutConfirmed = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)),
        one(Tone::done, "Ctrl+Alt+D is ready"));
    EXPECT_EQ(setupGuideFooter(state).primary.title, QStringLiteral("Next"));

    // Starting from a new state drops the confirmation made above; the unavailable case is checked
    // for a shortcut that was not confirmed.
    state = on(shortcut);
    state.shortcutReady = false;
    state.shortcutUnavailable = QStringLiteral("Wayland has no global shortcuts.");
    EXPECT_EQ(statusLines(setupGuidePage(state)),
        one(Tone::off, "Wayland has no global shortcuts."));
    EXPECT_FALSE(setupGuideFooter(state).primary.enabled);
}

// The double tap is heard through X11's raw keys: a Wayland session is not pointed to it.
TEST(SetupGuideContentTest, TheShortcutStepOffersTheDoubleTapOnlyWhereItCanBeHeard)
{
    // Collects the text of the note blocks, as statusLines does for status blocks, so an empty
    // result means that the page carries no note.
    const auto notes = [](const SetupGuideState& state) {
        std::vector<QString> texts;
        for (const GuideBlock& block : setupGuidePage(state).blocks) {
            if (const auto* note = std::get_if<GuideNote>(&block))
                texts.push_back(note->text);
        }
        return texts;
    };
    SetupGuideState state = on(shortcut);
    EXPECT_EQ(notes(state),
        std::vector { QStringLiteral("Prefer a double-tap key, like Control? Pick one on the Setup page later.") });
    // The hint disappears altogether instead of being reworded, because it would point to a choice
    // that has no effect in such a session.
    state.doubleTapHeard = false;
    EXPECT_TRUE(notes(state).empty());
}

TEST(SetupGuideContentTest, TryItWaitsForADictationMadeAfterTheGuideOpened)
{
    SetupGuideState state = on(tryIt);
    const GuidePageContent content = setupGuidePage(state);
    // The shortcut text appears twice in the instructions, once to start and once to stop, and the
    // button they name is the primary one checked below.
    EXPECT_EQ(content.heading.detail,
        QStringLiteral("Click Open a blank page. In the editor that opens, press Ctrl+Alt+D, say a few words, then press "
                       "Ctrl+Alt+D again. Your words appear on the page."));
    EXPECT_EQ(statusLines(content),
        one(Tone::waiting, "Waiting for your first dictation…"));
    EXPECT_EQ(setupGuideFooter(state).primary.identifier, QStringLiteral("macSetup.openTryPage"));
    state.facts.dictated = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)), one(Tone::done, "It worked"));
}

TEST(SetupGuideContentTest, AccountCleanupAndSyncSayWhatTheAccountAllows)
{
    SetupFacts facts;
    facts.accountConfigured = true;
    facts.syncConfigured = true;
    SetupAnswers answers;
    // Choosing both features explicitly puts the account, cleanup and sync pages into the flow, so
    // that on can find each of them.
    answers.featuresChosen = true;
    answers.features = { SetupFeature::cleanup, SetupFeature::sync };
    SetupGuideState state = on(account, facts, answers);
    EXPECT_EQ(statusLines(setupGuidePage(state)), one(Tone::info, "Not signed in"));
    state.signInAgainNeeded = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)),
        one(Tone::off, "Your sign-in ended. Sign in again."));
    // signInAgainNeeded is still true here, so this shows that being signed in takes precedence
    // over the ended sign-in.
    state.facts.signedIn = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)), one(Tone::done, "Signed in"));

    // Only the state's copy was signed in above. The local facts are unchanged, so this page
    // starts signed out and its button asks for the sign-in first.
    state = on(cleanup, facts, answers);
    EXPECT_EQ(setupGuideFooter(state).primary.title, QStringLiteral("Sign in first"));
    state.facts.signedIn = true;
    EXPECT_TRUE(statusLines(setupGuidePage(state)).empty());
    EXPECT_EQ(setupGuideFooter(state).primary.title, QStringLiteral("Turn on Claude cleanup"));

    state = on(sync, facts, answers);
    // Signing in is not enough to start syncing: the page still reports a pause, and its button
    // leads to choosing what syncs.
    state.facts.signedIn = true;
    EXPECT_EQ(statusLines(setupGuidePage(state)), one(Tone::off, "Sync is paused"));
    EXPECT_EQ(setupGuideFooter(state).primary.title, QStringLiteral("Choose what syncs"));
}

TEST(SetupGuideContentTest, TheDoneSummaryIsSetUpWhenOnlyThePhoneStepRemains)
{
    // Sets the facts behind five of the six summary rows and leaves the phone step open.
    SetupFacts facts;
    facts.microphone = allowed;
    facts.speech = allowed;
    facts.accessibility = true;
    facts.shortcutConfirmed = true;
    facts.dictated = true;
    SetupGuideState state = on(done, facts);
    GuidePageContent content = setupGuidePage(state);
    EXPECT_EQ(content.heading.title, QStringLiteral("You’re set up"));
    EXPECT_EQ(content.heading.detail, QStringLiteral("In any app, press Ctrl+Alt+D to start and again to finish."));
    // This is a copy of the block, so it stays valid when content is reassigned further down.
    const auto summary = std::get<GuideSummary>(content.blocks.at(0));
    ASSERT_EQ(summary.rows.size(), 6u);
    EXPECT_EQ(summary.rows.back().identifier, QStringLiteral("macSetup.check.otherApp"));
    // The phone row is unfinished although the title says that setup is complete: that step is
    // optional for the title.
    EXPECT_FALSE(summary.rows.back().done);
    const GuideFooter footer = setupGuideFooter(state);
    EXPECT_FALSE(footer.secondary);
    EXPECT_EQ(footer.primary.title, QStringLiteral("Start using Cantomelle"));
    EXPECT_EQ(footer.primary.action, GuideAction::finish);

    // Any confusion with the optional phone step is ruled out here: taking away the dictation
    // alone changes the title.
    state.facts.dictated = false;
    content = setupGuidePage(state);
    EXPECT_EQ(content.heading.title, QStringLiteral("Almost there"));
}

TEST(SetupGuideContentTest, ThePhonePageRemembersTheCopyAndTheAnswer)
{
    SetupFacts facts;
    facts.accountConfigured = true;
    SetupGuideState state = on(otherApp, facts);
    // The link has not been copied yet. The copied flag belongs to the guide's state, while the
    // handled answer is a fact; the first changes the phone row and the second the status line.
    EXPECT_EQ(std::get<GuidePhoneRow>(setupGuidePage(state).blocks.at(0)).copied, false);
    state.copiedPhoneLink = true;
    state.facts.otherAppHandled = true;
    const GuidePageContent content = setupGuidePage(state);
    EXPECT_EQ(std::get<GuidePhoneRow>(content.blocks.at(0)).copied, true);
    EXPECT_EQ(statusLines(content),
        one(Tone::done, "Cantomelle is on your iPhone"));
}

TEST(SetupGuideContentTest, EveryPageButWelcomeHasBackAndArrivalsAnnounceTheTitle)
{
    // Walks the flow for default answers and facts. Because on uses the same defaults, each page
    // is found at its own position and none falls back to the first.
    for (SetupPage page : setupFlowPages({}, {})) {
        if (page != welcome) {
            EXPECT_TRUE(setupGuideFooter(on(page)).back) << rawValue(page).toStdString();
        }
    }
    // The announced title is separate from the page heading, which on the summary varies with
    // progress between You’re set up and Almost there.
    EXPECT_EQ(setupPageAnnouncement(done), QStringLiteral("Setup summary"));
    EXPECT_EQ(setupPageAnnouncement(tryIt), QStringLiteral("Try it"));
}

} // namespace
} // namespace cantomelle
