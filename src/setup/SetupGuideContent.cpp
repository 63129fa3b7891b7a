/*
 * Turns a SetupGuideState into what the guide shows: setupGuidePage gives the heading and blocks
 * of the current page, setupGuideFooter its buttons. Both choose by state.flow.current() and only
 * read the state, so the content can be rebuilt after any change to it. A button does nothing
 * itself but carries a GuideAction for the receiver to carry out. The step list from
 * setupStepPages feeds the step numbers, the closing heading and the checklist, so these agree on
 * which steps there are.
 */
#include "setup/SetupGuideContent.h"

#include "setup/SetupSteps.h"

#include <QStringList>

#include <algorithm>

namespace cantomelle {

namespace {

const QString stepDone = QStringLiteral("Next");
// Shared by the feature rows and the phone page, the two places that explain a build without an
// account service.
const QString noAccountSignIn = QStringLiteral("This build hasn’t been configured for account sign-in.");

std::optional<QString> stepEyebrow(const SetupGuideState& state)
{
    // The list depends on the answers and facts, so both the number and the total may differ after
    // either changes.
    const std::vector<SetupPage> steps = setupStepPages(state.answers, state.facts);
    const auto found = std::find(steps.begin(), steps.end(), state.flow.current());
    // A page outside the list gets no step line at all, which is why the result is optional.
    if (found == steps.end())
        return std::nullopt;
    // Counted from one for the reader: the page at offset 2 of seven steps reads Step 3 of 7.
    return QStringLiteral("Step %1 of %2").arg(found - steps.begin() + 1).arg(steps.size());
}

GuideHeading stepHeading(const SetupGuideState& state, const QString& title, const QString& detail)
{
    // For pages that are steps; welcome, the question pages and done build their headings
    // directly, with no step line.
    return { title, detail, stepEyebrow(state) };
}

GuideChoices placeChoices(const SetupAnswers& answers)
{
    struct Row {
        SetupPlace place;
        const char* title;
        const char* symbol;
    };
    // The table order is the order on screen. Plain literals let the table be built at compile
    // time; the strings are made from them at each call.
    static constexpr std::array<Row, 5> rows { {
        { SetupPlace::messages, "Texts and chats", "message" },
        { SetupPlace::email, "Email", "envelope" },
        { SetupPlace::aiChats, "AI chats", "sparkles" },
        { SetupPlace::notes, "Notes and docs", "doc.text" },
        { SetupPlace::other, "Somewhere else", "ellipsis" },
    } };
    GuideChoices choices;
    for (const Row& row : rows) {
        // The tick follows the stored answer, and the identifier is built from the raw value and
        // not from the title, so rewording a title leaves it unchanged. Place rows have no detail
        // line.
        choices.rows.push_back({ row.place, QString::fromUtf8(row.title), std::nullopt,
            answers.places.contains(row.place), QStringLiteral("macSetup.place.") + rawValue(row.place),
            QString::fromLatin1(row.symbol) });
    }
    return choices;
}

GuideChoices featureChoices(const SetupAnswers& answers, const SetupFacts& facts)
{
    struct Row {
        SetupFeature feature;
        const char* title;
        const char* detail;
        const char* image;
    };
    static constexpr std::array<Row, 4> rows { {
        { SetupFeature::dictation, "Dictation in any app",
            "Press your shortcut, speak, and Cantomelle types where your cursor is.", ":/setup/NavMicrophoneBlue.svg" },
        { SetupFeature::notes, "Notes", "Record meetings and calls on this computer and keep the text.",
            ":/setup/NavNotesBlue.svg" },
        { SetupFeature::cleanup, "Claude cleanup",
            "Claude fixes punctuation, filler words and small slips. Needs an account.", ":/ui/NavStyleBlue.svg" },
        { SetupFeature::sync, "Sync with your iPhone",
            "Your dictionary, snippets, style and history on each device. Needs an account.", ":/ui/NavAccountBlue.svg" },
    } };
    // Uses the effective set and not answers.features, so the suggested features appear ticked
    // before the user has chosen anything.
    const std::set<SetupFeature> effective = answers.effectiveFeatures();
    GuideChoices choices;
    for (const Row& row : rows) {
        // Sync is left out only when there is an account service but no sync behind it. With no
        // account service the row stays, marked unavailable with the reason; with both it is a
        // normal row.
        if (row.feature == SetupFeature::sync && !facts.syncConfigured && facts.accountConfigured)
            continue;
        // Without an account service a feature that needs one is neither ticked nor offered.
        const bool available = facts.accountConfigured || !setupFeatureNeedsAccount(row.feature);
        QString detail = QString::fromUtf8(row.detail);
        // The reason is joined to the usual detail with a space, so the reader still learns what
        // the feature does.
        if (!available)
            detail += QLatin1Char(' ') + noAccountSignIn;
        // Availability must also gate the tick: the suggested set contains sync in every case, so
        // a build without an account would otherwise show it ticked. The identifier for dictation
        // is macSetup.feature.dictation.
        choices.rows.push_back({ row.feature, QString::fromUtf8(row.title), detail,
            available && effective.contains(row.feature), QStringLiteral("macSetup.feature.") + rawValue(row.feature),
            QString::fromLatin1(row.image), available });
    }
    return choices;
}

QString placesDemoTitle(const std::set<SetupPlace>& places)
{
    // None or several places share the general title. Past this line the set holds exactly one
    // element, so reading its first is valid.
    if (places.size() != 1)
        return QStringLiteral("Say it once. It’s written.");
    switch (*places.begin()) {
    case SetupPlace::messages:
        return QStringLiteral("Replies in seconds");
    case SetupPlace::email:
        return QStringLiteral("Email without the typing");
    case SetupPlace::aiChats:
        return QStringLiteral("Longer prompts, less typing");
    case SetupPlace::notes:
        return QStringLiteral("Docs as fast as you think");
    // Leaves the switch for the title below, which also serves as the return on every remaining
    // path.
    case SetupPlace::other:
        break;
    }
    return QStringLiteral("Works in any app");
}

// The permission's line: allowed in its own words; the two ways it cannot work in the words
// of what Linux checks; nothing before it was tried.
void addPermissionStatus(std::vector<GuideBlock>& blocks, PermissionFact fact, const QString& allowed,
    const QString& denied, const QString& restricted)
{
    // Each tried state adds exactly one line, and the undetermined one leaves the blocks as they
    // were. Denied and restricted share a tone and differ only in the caller's words.
    switch (fact) {
    case PermissionFact::allowed:
        blocks.push_back(GuideStatus { GuidedStatusTone::done, allowed });
        break;
    case PermissionFact::denied:
        blocks.push_back(GuideStatus { GuidedStatusTone::off, denied });
        break;
    case PermissionFact::restricted:
        blocks.push_back(GuideStatus { GuidedStatusTone::off, restricted });
        break;
    case PermissionFact::undetermined:
        break;
    }
}

GuidePageContent microphonePage(const SetupGuideState& state)
{
    // This text serves both the untried and the allowed state; the two failing states replace it
    // with what the user can do about them.
    QString detail = QStringLiteral("Cantomelle turns what you say into text. It tries your microphone once.");
    if (state.facts.microphone == PermissionFact::restricted)
        detail = QStringLiteral("Cantomelle can't find a microphone. Connect one or check that PulseAudio or "
                                "PipeWire runs, or skip for now.");
    else if (state.facts.microphone == PermissionFact::denied)
        detail = QStringLiteral("Cantomelle couldn't open your microphone. Check in your sound settings that it "
                                "isn't muted or in use, then click Try again.");
    GuidePageContent content { SetupPage::microphone, stepHeading(state, QStringLiteral("Let Cantomelle hear you"), detail),
        {} };
    // Reads the same fact as the detail above, so the heading and the status line cannot disagree.
    // It comes before the note so that the state stands above the general advice.
    addPermissionStatus(content.blocks, state.facts.microphone, QStringLiteral("Microphone allowed"),
        QStringLiteral("Microphone didn't open"), QStringLiteral("No microphone found"));
    content.blocks.push_back(
        GuideNote { QStringLiteral("mic.slash"), QStringLiteral("Cantomelle listens only after you press your shortcut.") });
    return content;
}

GuidePageContent speechPage(const SetupGuideState& state)
{
    QString detail = QStringLiteral("Speech Recognition turns your voice into words on this computer.");
    // A missing model cannot be cured by the page's button, which pageAction disables in this
    // state, so the text names the package and offers skipping.
    if (state.facts.speech == PermissionFact::restricted)
        detail = QStringLiteral("The speech model isn't installed. Install the package pocketsphinx-en-us, or skip "
                                "for now.");
    else if (state.facts.speech == PermissionFact::denied)
        detail = QStringLiteral("Speech Recognition is turned off for Cantomelle. Click Try again.");
    GuidePageContent content { SetupPage::speech, stepHeading(state, QStringLiteral("Turn speech into text"), detail), {} };
    // Unlike the microphone page there is no closing note, so before the first check this page has
    // a heading and no blocks.
    addPermissionStatus(content.blocks, state.facts.speech, QStringLiteral("Speech Recognition allowed"),
        QStringLiteral("Speech Recognition turned off"), QStringLiteral("Speech model not installed"));
    return content;
}

GuidePageContent accessibilityPage(const SetupGuideState& state)
{
    GuidePageContent content { SetupPage::accessibility,
        stepHeading(state, QStringLiteral("Let Cantomelle type for you"),
            QStringLiteral("This lets Cantomelle read the field where your cursor is and put your words there. "
                           "Click Turn on. Apps that were already open may need a restart.")),
        {} };
    // Being on wins over waiting, so the waiting line goes away once the fact turns true even if
    // the helper is still marked as shown. With neither, no line is added.
    if (state.facts.accessibility)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::done, QStringLiteral("Accessibility is on") });
    else if (state.helperShown)
        content.blocks.push_back(GuideStatus {
            GuidedStatusTone::waiting, QStringLiteral("Waiting for accessibility. This moves on by itself.") });
    // Independent of the lines above: the page can say that accessibility is on and still give the
    // reason why typing does not work.
    if (state.typingUnavailable)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off, *state.typingUnavailable });
    return content;
}

GuidePageContent shortcutPage(const SetupGuideState& state)
{
    // The shortcut box is put in with the page itself, so the lines added below come after it.
    GuidePageContent content { SetupPage::shortcut,
        stepHeading(state, QStringLiteral("Your shortcut"),
            QStringLiteral("Press it in any app to start dictating, and again to finish. Change it now or keep this "
                           "one.")),
        { GuideShortcutBox {} } };
    // A working shortcut is not enough for this line; the user must also have confirmed it.
    if (state.facts.shortcutReady && state.facts.shortcutConfirmed)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::done, state.shortcutText + QStringLiteral(" is ready") });
    // Two flags share a name. The done line above reads facts.shortcutReady, while this line and
    // the button in pageAction read state.shortcutReady. A reason must also be present, or nothing
    // is said.
    if (!state.shortcutReady && state.shortcutUnavailable)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off, *state.shortcutUnavailable });
    if (state.doubleTapHeard)
        content.blocks.push_back(GuideNote { QStringLiteral("keyboard"),
            QStringLiteral("Prefer a double-tap key, like Control? Pick one on the Setup page later.") });
    return content;
}

GuidePageContent tryItPage(const SetupGuideState& state)
{
    // The shortcut's text is used twice in the sentence below, once to start dictating and once to
    // finish.
    const QString& s = state.shortcutText;
    GuidePageContent content { SetupPage::tryIt,
        stepHeading(state, QStringLiteral("Try it once"),
            QStringLiteral("Click Open a blank page. In the editor that opens, press ") + s
                + QStringLiteral(", say a few words, then press ") + s
                + QStringLiteral(" again. Your words appear on the page.")),
        {} };
    // Exactly one of the two lines is added, and it follows the dictation alone, whatever happened
    // to the blank page.
    content.blocks.push_back(state.facts.dictated
            ? GuideStatus { GuidedStatusTone::done, QStringLiteral("It worked") }
            : GuideStatus { GuidedStatusTone::waiting, QStringLiteral("Waiting for your first dictation…") });
    using Opening = SetupGuideState::TryItOpening;
    const QString& page = state.tryItDocument;
    // Splits the states in two: the first three return the page as it is, while the three failures
    // add an explanation and go on to the Scratchpad link after the switch.
    switch (state.tryItOpening) {
    case Opening::notTried:
    case Opening::opening:
    case Opening::opened:
        return content;
    case Opening::notOpened:
        // An empty editor name means there is no program to name, so the sentence changes its
        // subject. Both forms say which document to open by hand.
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off,
            state.tryItEditor.isEmpty()
                ? QStringLiteral("No program opened the page. Open ") + page
                    + QStringLiteral(" in a text editor, or try in any text field.")
                : state.tryItEditor + QStringLiteral(" didn’t open the page. Open ") + page
                    + QStringLiteral(" in a text editor, or try in the Scratchpad.") });
        break;
    case Opening::noEditor:
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off,
            QStringLiteral("No text editor is installed. The blank page is ") + page
                + QStringLiteral(": open it in any editor, or try in the Scratchpad.") });
        break;
    case Opening::notMade:
        // No document exists in this case, so unlike the other two failures the text does not
        // mention one.
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off,
            QStringLiteral("The blank page couldn’t be made. Try in any text field instead.") });
        break;
    }
    // Reached only from the failures above, to offer a place to dictate that does not depend on
    // the blank page.
    content.blocks.push_back(GuideLink {
        QStringLiteral("Open the Scratchpad"), QStringLiteral("macSetup.openScratchpad"), GuideAction::openScratchpad });
    return content;
}

// One line for the done steps a move passed over, so that none goes by unseen.
void addPassedSteps(GuidePageContent& content, const std::vector<SetupPage>& passed)
{
    // The done page is left alone because its summary already lists the steps with their state.
    if (passed.empty() || content.page == SetupPage::done)
        return;
    QStringList titles;
    for (SetupPage page : passed)
        titles.push_back(setupPageTitle(page));
    // Placed first, above the page's own blocks, and as one line however many steps were passed:
    // two titles are joined with a comma.
    content.blocks.insert(content.blocks.begin(),
        GuideStatus { GuidedStatusTone::done, QStringLiteral("Already done: ") + titles.join(QStringLiteral(", ")) });
}

GuidePageContent accountPage(const SetupGuideState& state)
{
    GuidePageContent content { SetupPage::account,
        stepHeading(state, QStringLiteral("Sign in to Cantomelle"),
            QStringLiteral("An account turns on Claude cleanup and sync. Dictation works without one.")),
        {} };
    // Being signed in is tested first, so a leftover request to sign in again is not shown beside
    // it. The email is optional, and without it the line is only Signed in.
    if (state.facts.signedIn)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::done,
            state.facts.signedInEmail ? QStringLiteral("Signed in as ") + *state.facts.signedInEmail
                                      : QStringLiteral("Signed in") });
    else if (state.signInAgainNeeded)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off, QStringLiteral("Your sign-in ended. Sign in again.") });
    else
        content.blocks.push_back(GuideStatus { GuidedStatusTone::info, QStringLiteral("Not signed in") });
    content.blocks.push_back(GuideNote { QStringLiteral("person.badge.key"),
        QStringLiteral("Sign in with Google or an email link.") });
    content.blocks.push_back(
        GuideNote { QStringLiteral("lock"), QStringLiteral("Signing in never turns on Claude by itself.") });
    return content;
}

GuidePageContent cleanupPage(const SetupGuideState& state)
{
    GuidePageContent content { SetupPage::cleanup,
        stepHeading(state, QStringLiteral("Clean up with Claude"),
            QStringLiteral("Claude fixes punctuation, filler words and small slips, and keeps your spelling. You see "
                           "exactly what is sent before you say yes.")),
        {} };
    // Signed in with cleanup off adds no status line: nothing is missing then but the user's
    // consent, which the page's button leads to.
    if (state.facts.cleanupOn)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::done, QStringLiteral("Claude cleanup is on") });
    else if (!state.facts.signedIn)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::info, QStringLiteral("Needs a Cantomelle account") });
    content.blocks.push_back(
        GuideNote { QStringLiteral("waveform.slash"), QStringLiteral("Cloud cleanup sends text, never audio.") });
    content.blocks.push_back(GuideNote {
        QStringLiteral("desktopcomputer"), QStringLiteral("Off, Cantomelle still tidies your words on this computer.") });
    return content;
}

GuidePageContent syncPage(const SetupGuideState& state)
{
    GuidePageContent content { SetupPage::sync,
        stepHeading(state, QStringLiteral("Sync with your iPhone"),
            QStringLiteral("While you’re signed in, your dictionary, learned words, snippets, style and history stay "
                           "the same on each device.")),
        {} };
    // The order matters: on comes first, then signed in without sync reads as paused, and only a
    // user who is not signed in is told that an account is needed.
    if (state.facts.syncOn)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::done, QStringLiteral("Sync is on") });
    else if (state.facts.signedIn)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::off, QStringLiteral("Sync is paused") });
    else
        content.blocks.push_back(GuideStatus { GuidedStatusTone::info, QStringLiteral("Needs a Cantomelle account") });
    content.blocks.push_back(
        GuideNote { QStringLiteral("pause.circle"), QStringLiteral("Pausing keeps the copies you already have.") });
    return content;
}

GuidePageContent otherAppPage(const SetupGuideState& state)
{
    // The phone edition signs in with the same account, which this build cannot give: no code
    // or store link that leads nowhere.
    if (!state.facts.accountConfigured)
        return { SetupPage::otherApp,
            stepHeading(state, QStringLiteral("Get Cantomelle on your iPhone"), QStringLiteral("Needs a Cantomelle account")),
            { GuideStatus { GuidedStatusTone::info, noAccountSignIn } } };
    // The code row is part of the page from the start and is given the copied flag from the state,
    // so the row can reflect that the link was copied.
    GuidePageContent content { SetupPage::otherApp,
        stepHeading(state, QStringLiteral("Get Cantomelle on your iPhone"),
            QStringLiteral("Your account works on both apps at no extra cost. Point your iPhone camera at the code to "
                           "open the App Store, then sign in with the same account.")),
        { GuidePhoneRow { state.copiedPhoneLink } } };
    if (state.facts.otherAppHandled)
        content.blocks.push_back(GuideStatus { GuidedStatusTone::done, QStringLiteral("Cantomelle is on your iPhone") });
    return content;
}

GuidePageContent donePage(const SetupGuideState& state)
{
    const std::vector<SetupPage> steps = setupStepPages(state.answers, state.facts);
    // The phone step does not count here: if it alone is open, the heading still says that setup
    // is finished, while the checklist below shows the step as it is. An empty step list also
    // counts as finished.
    const bool remaining = std::any_of(steps.begin(), steps.end(), [&state](SetupPage page) {
        return page != SetupPage::otherApp && !isSetupStepDone(page, state.facts);
    });
    GuideHeading heading = remaining
        ? GuideHeading { QStringLiteral("Almost there"),
              QStringLiteral("Cantomelle works now. Finish the rest any time from the Setup page."), std::nullopt }
        : GuideHeading { QStringLiteral("You’re set up"),
              QStringLiteral("In any app, press ") + state.shortcutText + QStringLiteral(" to start and again to finish."),
              std::nullopt };
    // The checklist takes the same answers and facts as the steps above, so its rows match the
    // heading. The prefix marks the rows as belonging to this page.
    return { SetupPage::done, std::move(heading),
        { GuideSummary { setupChecklistRows(state.answers, state.facts, QStringLiteral("macSetup.check.")) } } };
}

// Used by plain pages and finished steps alike, so the button keeps one label and one identifier
// wherever it appears.
GuideButton nextButton(bool enabled = true)
{
    return { stepDone, QStringLiteral("macSetup.next"), enabled, GuideAction::advance };
}

// The button that does a step's work. It is empty for the five pages that are not steps, welcome,
// places, placesDemo, features and done, so a caller must rule those out before reading the
// result.
std::optional<GuideButton> pageAction(const SetupGuideState& state)
{
    const SetupFacts& facts = state.facts;
    switch (state.flow.current()) {
    case SetupPage::account:
        return GuideButton { QStringLiteral("Sign in"), QStringLiteral("macSetup.signIn"), true, GuideAction::signIn };
    case SetupPage::microphone:
        // Allow is offered only before the first trial; after it the label is Try again. The
        // button is disabled while a request runs and when the state is restricted, where another
        // try would not help.
        return GuideButton { facts.microphone == PermissionFact::undetermined ? QStringLiteral("Allow microphone")
                                                                              : QStringLiteral("Try again"),
            QStringLiteral("macSetup.allowMicrophone"), !state.requesting && facts.microphone != PermissionFact::restricted,
            GuideAction::requestMicrophone };
    case SetupPage::speech:
        // Follows the microphone's rules, with the same requesting flag, so a running microphone
        // trial disables this button too.
        return GuideButton { facts.speech == PermissionFact::undetermined ? QStringLiteral("Allow Speech Recognition")
                                                                          : QStringLiteral("Try again"),
            QStringLiteral("macSetup.allowSpeech"), !state.requesting && facts.speech != PermissionFact::restricted,
            GuideAction::requestSpeech };
    case SetupPage::accessibility:
        return GuideButton {
            QStringLiteral("Turn on"), QStringLiteral("macSetup.openAccessibility"), true, GuideAction::openAccessibility };
    case SetupPage::shortcut:
        // Names the shortcut on the button itself and cannot be pressed while the shortcut is not
        // ready, so an unusable one is not confirmed from here.
        return GuideButton { QStringLiteral("Use ") + state.shortcutText, QStringLiteral("macSetup.useShortcut"),
            state.shortcutReady, GuideAction::confirmShortcut };
    case SetupPage::tryIt:
        return GuideButton {
            QStringLiteral("Open a blank page"), QStringLiteral("macSetup.openTryPage"), true, GuideAction::openTryIt };
    case SetupPage::cleanup:
        // Only the label depends on being signed in; the action is the same in both cases, so its
        // receiver has to handle a user who is not signed in. The sync button below works the same
        // way.
        return GuideButton { facts.signedIn ? QStringLiteral("Turn on Claude cleanup") : QStringLiteral("Sign in first"),
            QStringLiteral("macSetup.cleanup"), true, GuideAction::openCleanup };
    case SetupPage::sync:
        return GuideButton { facts.signedIn ? QStringLiteral("Choose what syncs") : QStringLiteral("Sign in first"),
            QStringLiteral("macSetup.sync"), true, GuideAction::openSync };
    case SetupPage::otherApp:
        // The phone edition signs in with the same account, which this build cannot give.
        if (!facts.accountConfigured)
            return nextButton();
        return GuideButton { QStringLiteral("I have it on my iPhone"), QStringLiteral("macSetup.haveIPhone"), true,
            GuideAction::markPhoneAppHandled };
    default:
        return std::nullopt;
    }
}

GuidePageContent pageOf(const SetupGuideState& state)
{
    // Pages without conditions of their own are written out here and the steps have their own
    // builders. Done leaves the switch, so the function ends in a return for every value.
    switch (state.flow.current()) {
    case SetupPage::welcome:
        return { SetupPage::welcome,
            { QStringLiteral("Talk. Cantomelle types."),
                QStringLiteral("Press your shortcut in any app, speak, and clean text lands where your cursor is. Setup "
                               "takes about two minutes."),
                std::nullopt },
            { GuideBrandRow {} } };
    case SetupPage::places:
        return { SetupPage::places, { QStringLiteral("Where do you write the most?"), QStringLiteral("Pick all that fit."),
                                        std::nullopt },
            { placeChoices(state.answers) } };
    case SetupPage::placesDemo:
        // The title and the example come from the same set of places; the example gets them in
        // enumeration order, as a list.
        return { SetupPage::placesDemo,
            { placesDemoTitle(state.answers.places),
                QStringLiteral("Talk the way you talk. Cantomelle writes clean text into the app you’re in, at your "
                               "cursor."),
                std::nullopt },
            { GuidePlacesDemo { orderedSetupPlaces(state.answers.places) } } };
    case SetupPage::features:
        return { SetupPage::features,
            { QStringLiteral("What do you want to set up?"),
                // Only places ticked in the guide are an answer the picks can come from.
                state.answers.featuresChosen || state.answers.places.empty()
                    ? QStringLiteral("Pick all that fit.")
                    : QStringLiteral("We picked these from your answer. Change anything."),
                std::nullopt },
            { featureChoices(state.answers, state.facts) } };
    case SetupPage::account:
        return accountPage(state);
    case SetupPage::microphone:
        return microphonePage(state);
    case SetupPage::speech:
        return speechPage(state);
    case SetupPage::accessibility:
        return accessibilityPage(state);
    case SetupPage::shortcut:
        return shortcutPage(state);
    case SetupPage::tryIt:
        return tryItPage(state);
    case SetupPage::cleanup:
        return cleanupPage(state);
    case SetupPage::sync:
        return syncPage(state);
    case SetupPage::otherApp:
        return otherAppPage(state);
    case SetupPage::done:
        break;
    }
    return donePage(state);
}

} // namespace

GuidePageContent setupGuidePage(const SetupGuideState& state)
{
    // The passed steps are added after the page is built, because their line must go in front of
    // blocks that do not exist before.
    GuidePageContent content = pageOf(state);
    addPassedSteps(content, state.passedSteps);
    return content;
}

GuideFooter setupGuideFooter(const SetupGuideState& state)
{
    const SetupPage page = state.flow.current();
    GuideFooter footer;
    // The first page has nothing before it, and welcome shows no Back even if it stands later in
    // the list.
    if (state.flow.index >= 1 && page != SetupPage::welcome)
        footer.back = GuideButton { QStringLiteral("Back"), QStringLiteral("macSetup.back"), true, GuideAction::goBack };
    // A step can be skipped on its own, while on the other pages the second button leaves the
    // guide. The done page gets neither, as its main button already finishes.
    if (isSetupStep(page))
        footer.secondary = GuideButton { QStringLiteral("Skip"), QStringLiteral("macSetup.skip"), true, GuideAction::skip };
    else if (page != SetupPage::done)
        footer.secondary
            = GuideButton { QStringLiteral("Finish later"), QStringLiteral("macSetup.later"), true, GuideAction::finish };

    switch (page) {
    case SetupPage::welcome:
        footer.primary = { QStringLiteral("Get started"), QStringLiteral("macSetup.start"), true, GuideAction::advance };
        break;
    case SetupPage::places:
        // Stays disabled until at least one place is ticked.
        footer.primary = nextButton(!state.answers.places.empty());
        break;
    case SetupPage::placesDemo:
        footer.primary = nextButton();
        break;
    case SetupPage::features:
        // The suggested set holds at least dictation and sync, so this is disabled only when the
        // user has made a choice and unticked everything.
        footer.primary = nextButton(!state.answers.effectiveFeatures().empty());
        break;
    case SetupPage::done:
        footer.primary
            = { QStringLiteral("Start using Cantomelle"), QStringLiteral("macSetup.done"), true, GuideAction::finish };
        break;
    default:
        // A finished step offers Next in place of its own action, so the account page shows Next
        // instead of Sign in once that step is done. Reading the optional is valid because each
        // page for which pageAction gives nothing has its own case above; a new page needs a case
        // here or an action there.
        footer.primary = isSetupStepDone(page, state.facts) ? nextButton() : *pageAction(state);
        break;
    }
    return footer;
}

std::vector<GuideChecklistRow> setupChecklistRows(
    const SetupAnswers& answers, const SetupFacts& facts, const QString& identifierPrefix)
{
    std::vector<GuideChecklistRow> rows;
    // Rows follow the step order and leave out pages that are not steps for these answers and
    // facts. The caller's prefix keeps identifiers apart when the same steps are listed in more
    // than one place.
    for (SetupPage page : setupStepPages(answers, facts)) {
        rows.push_back({ page, setupPageTitle(page), setupStepStatus(page, facts), isSetupStepDone(page, facts),
            identifierPrefix + rawValue(page) });
    }
    return rows;
}

QString setupPageAnnouncement(SetupPage page)
{
    // The done page is announced by what it contains; the other pages use the title that the
    // checklist also shows.
    return page == SetupPage::done ? QStringLiteral("Setup summary") : setupPageTitle(page);
}

} // namespace cantomelle
