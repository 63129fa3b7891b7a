/*
 * Derives the guide's page list from the answers and facts, and reads the state of a step from the
 * facts alone. The step list is the flow list filtered by `isSetupStep`, so the two cannot
 * disagree on order. The done rule and the status words are separate switches over the same facts,
 * so a changed rule for a step has to be carried into both. Nothing is cached: after a fact
 * changes, the functions have to be called again.
 */
#include "setup/SetupSteps.h"

#include <algorithm>

namespace cantomelle {

namespace {

// The flag picks the wording only for `denied` and `restricted`; the other two facts read the same
// for microphone and speech.
QString permissionWords(PermissionFact fact, bool microphone)
{
    switch (fact) {
    case PermissionFact::allowed:
        return QStringLiteral("Allowed");
    case PermissionFact::denied:
        return microphone ? QStringLiteral("Didn't open") : QStringLiteral("Turned off");
    case PermissionFact::restricted:
        return microphone ? QStringLiteral("No microphone found") : QStringLiteral("Model not installed");
    case PermissionFact::undetermined:
        break;
    }
    // `undetermined` breaks out of the switch to reach this line, which also gives a value outside
    // the enumerators an answer.
    return QStringLiteral("Not asked yet");
}

// "Needs an account" appears only when the service is off and nobody is signed in. A service that
// is on reads "On" even when signed out, in line with the done rule, which looks at the service
// flag alone. Signed in, off and with "Paused" as `offWords`, the result is "Paused".
QString accountServiceWords(bool on, bool signedIn, const QString& offWords)
{
    if (signedIn || on)
        return on ? QStringLiteral("On") : offWords;
    return QStringLiteral("Needs an account");
}

} // namespace

// Pages are appended in the order they are shown, so the order of these statements is the order of
// the guide. With no account configured and dictation as the only feature, the list has eleven
// pages: the four opening ones, `microphone`, `speech`, the three dictation pages, `otherApp` and
// `done`.
std::vector<SetupPage> setupFlowPages(const SetupAnswers& answers, const SetupFacts& facts)
{
    const std::set<SetupFeature> features = answers.effectiveFeatures();
    std::vector<SetupPage> pages { SetupPage::welcome, SetupPage::places, SetupPage::placesDemo, SetupPage::features };
    if (facts.accountConfigured)
        pages.push_back(SetupPage::account);
    pages.push_back(SetupPage::microphone);
    pages.push_back(SetupPage::speech);
    if (features.contains(SetupFeature::dictation))
        pages.insert(pages.end(), { SetupPage::accessibility, SetupPage::shortcut, SetupPage::tryIt });
    if (facts.accountConfigured && features.contains(SetupFeature::cleanup))
        pages.push_back(SetupPage::cleanup);
    // Sync needs its own configuration on top of the account's, while cleanup above needs only the
    // account.
    if (facts.accountConfigured && facts.syncConfigured && features.contains(SetupFeature::sync))
        pages.push_back(SetupPage::sync);
    pages.push_back(SetupPage::otherApp);
    pages.push_back(SetupPage::done);
    return pages;
}

std::vector<SetupPage> setupStepPages(const SetupAnswers& answers, const SetupFacts& facts)
{
    std::vector<SetupPage> steps = setupFlowPages(answers, facts);
    // Erasing keeps the remaining pages in flow order; the eleven-page example above leaves six
    // steps.
    std::erase_if(steps, [](SetupPage page) { return !isSetupStep(page); });
    return steps;
}

bool isSetupStepDone(SetupPage page, const SetupFacts& facts)
{
    switch (page) {
    case SetupPage::account:
        return facts.signedIn;
    case SetupPage::microphone:
        return facts.microphone == PermissionFact::allowed;
    case SetupPage::speech:
        return facts.speech == PermissionFact::allowed;
    case SetupPage::accessibility:
        return facts.accessibility;
    case SetupPage::shortcut:
        // A shortcut that is ready but unconfirmed leaves the step open, and its status then reads
        // "Ready, not confirmed".
        return facts.shortcutReady && facts.shortcutConfirmed;
    case SetupPage::tryIt:
        return facts.dictated;
    case SetupPage::cleanup:
        return facts.cleanupOn;
    case SetupPage::sync:
        return facts.syncOn;
    case SetupPage::otherApp:
        // The phone edition needs the account this build may not have.
        return facts.otherAppHandled && facts.accountConfigured;
    default:
        return false;
    }
}

QString setupStepStatus(SetupPage page, const SetupFacts& facts)
{
    switch (page) {
    case SetupPage::account:
        if (!facts.signedIn)
            return QStringLiteral("Not signed in");
        // The address can be absent while signed in, so it is tested before it is dereferenced.
        return facts.signedInEmail ? QStringLiteral("Signed in as ") + *facts.signedInEmail : QStringLiteral("Signed in");
    case SetupPage::microphone:
        return permissionWords(facts.microphone, true);
    case SetupPage::speech:
        return permissionWords(facts.speech, false);
    case SetupPage::accessibility:
        return facts.accessibility ? QStringLiteral("On") : QStringLiteral("Off");
    case SetupPage::shortcut:
        if (!facts.shortcutReady)
            return QStringLiteral("Unavailable");
        return facts.shortcutConfirmed ? QStringLiteral("Ready") : QStringLiteral("Ready, not confirmed");
    case SetupPage::tryIt:
        return facts.dictated ? QStringLiteral("Worked") : QStringLiteral("Not tried yet");
    case SetupPage::cleanup:
        return accountServiceWords(facts.cleanupOn, facts.signedIn, QStringLiteral("Off"));
    case SetupPage::sync:
        return accountServiceWords(facts.syncOn, facts.signedIn, QStringLiteral("Paused"));
    case SetupPage::otherApp:
        // The account is tested first, so a step already marked as handled still reads "Needs an
        // account" without one, just as the done rule refuses it.
        if (!facts.accountConfigured)
            return QStringLiteral("Needs an account");
        return facts.otherAppHandled ? QStringLiteral("Done") : QStringLiteral("Optional");
    default:
        return {};
    }
}

} // namespace cantomelle
