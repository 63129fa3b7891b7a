/*
 * Classifies the guide's pages and supplies their checklist titles. The functions are plain
 * lookups on the enum value and keep no state.
 */
#include "setup/SetupPage.h"

namespace cantomelle {

bool isSetupStep(SetupPage page)
{
    // The range test rests on declaration order: a page declared between `account` and `otherApp`
    // becomes a step with no change here, and moving either end changes which pages count.
    return page >= SetupPage::account && page <= SetupPage::otherApp;
}

SetupSection sectionOf(SetupPage page)
{
    switch (page) {
    case SetupPage::welcome:
    case SetupPage::places:
    case SetupPage::placesDemo:
        return SetupSection::aboutYou;
    case SetupPage::features:
        return SetupSection::picks;
    case SetupPage::done:
        return SetupSection::done;
    default:
        // The nine steps, `account` to `otherApp`, land here, as would a new page without a case
        // of its own.
        return SetupSection::setUp;
    }
}

QString setupPageTitle(SetupPage page)
{
    switch (page) {
    case SetupPage::account:
        return QStringLiteral("Cantomelle account");
    case SetupPage::microphone:
        return QStringLiteral("Microphone");
    case SetupPage::speech:
        return QStringLiteral("Speech Recognition");
    case SetupPage::accessibility:
        return QStringLiteral("Accessibility");
    case SetupPage::shortcut:
        return QStringLiteral("Your shortcut");
    case SetupPage::tryIt:
        return QStringLiteral("Try it");
    case SetupPage::cleanup:
        return QStringLiteral("Claude cleanup");
    case SetupPage::sync:
        return QStringLiteral("Sync");
    case SetupPage::otherApp:
        return QStringLiteral("Cantomelle for iPhone");
    default:
        return rawValue(page);
    }
}

} // namespace cantomelle
