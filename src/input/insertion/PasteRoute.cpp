/*
 * Chooses how a paste may reach a focused field, from the field's attributes and the state of
 * secure keyboard entry. With secure entry off, the paste keys are used unless the field is itself
 * a secure text field. With it on, only a few recognised text areas are reached, through the menu,
 * and only while another application holds it.
 */
#include "input/insertion/PasteRoute.h"

#include "input/insertion/AccessibilityReads.h"

#include <limits>

namespace cantomelle {

namespace {

const QString kSecureTextField = QStringLiteral("AXSecureTextField");
const QString kTerminal = QStringLiteral("AXTerminal");
const QString kTextArea = QStringLiteral("AXTextArea");
const QString kCodex = QStringLiteral("com.openai.codex");
const QString kProseMirror = QStringLiteral("ProseMirror");

bool subroleErrorAllowed(AccessibilityError error)
{
    return error == AccessibilityError::success || error == AccessibilityError::attributeUnsupported;
}

} // namespace

// The holder is looked up only while secure entry is on.
SecureInputState secureInputState(InsertionPlatform& platform, qint64 processIdentifier)
{
    SecureInputState state;
    state.enabled = platform.secureInput.isEnabled();
    if (state.enabled)
        state.heldByOther = secureInputHeldByOtherApp(platform, processIdentifier);
    return state;
}

PasteRoute pasteRouteForField(const SecureInputState& secureInput, const RunningApplication& application,
                              AccessibilityElement& element)
{
    using A = AccessibilityAttribute;
    const AccessibilityRead subroleRead = element.attribute(A::subrole);
    const std::optional<QString> subrole = subroleRead.text();
    const AccessibilityError subroleError = subroleRead.error;

    const bool secure = secureInput.enabled;
    const bool heldByOther = secureInput.heldByOther;
    QStringList classList;
    // Only the secure branches use the class list, so the read is skipped otherwise.
    if (secure)
        classList = stringListAttribute(element, A::domClassList);
    const std::optional<QString>& bundleID = application.bundleIdentifier;
    const std::optional<QString> role = stringAttribute(element, A::role);
    const std::optional<QString> identifier = stringAttribute(element, A::identifier);
    const std::optional<QString> domIdentifier = stringAttribute(element, A::domIdentifier);

    // Tested before the state of secure entry, so a secure text field is blocked even when that is
    // off.
    if (subrole == kSecureTextField)
        return PasteRoute::blocked;
    if (!secure)
        return subrole == kTerminal ? PasteRoute::terminal : PasteRoute::keyboard;
    // Also taken when no valid holder is known.
    if (!heldByOther)
        return PasteRoute::blocked;
    if (role != kTextArea)
        return PasteRoute::blocked;
    const bool proseMirror = classList.contains(kProseMirror);
    // This application gets one more allowance than the others: a subrole read that ends in
    // noValue still passes when the class list contains ProseMirror. Other errors block it.
    if (bundleID == kCodex && !subroleErrorAllowed(subroleError)
        && !(subroleError == AccessibilityError::noValue && proseMirror))
        return PasteRoute::blocked;
    if (bundleID && *bundleID != kCodex && !subroleErrorAllowed(subroleError))
        return PasteRoute::blocked;
    // The comparisons below dereference the identifier, so it must be present from here on.
    if (!bundleID)
        return PasteRoute::blocked;
    if (*bundleID == QLatin1String("com.apple.TextEdit") && identifier == QLatin1String("First Text View"))
        return PasteRoute::menu;
    if (*bundleID == QLatin1String("com.microsoft.Outlook") && domIdentifier == QLatin1String("ms-outlook-mac-text-editor"))
        return PasteRoute::menu;
    if (*bundleID == kCodex && proseMirror)
        return PasteRoute::menu;
    // Secure entry is on and the field is not a recognised one, so the default is to refuse.
    return PasteRoute::blocked;
}

bool secureInputHeldByOtherApp(InsertionPlatform& platform, qint64 processIdentifier)
{
    const std::optional<qint64> holder = platform.secureInput.holderProcessIdentifier();
    // A process identifier must lie in 1 to 2147483647; the destination itself does not count as
    // another application.
    if (!holder || *holder < 1 || *holder > std::numeric_limits<qint32>::max() || *holder == processIdentifier)
        return false;
    const std::optional<RunningApplication> application = platform.workspace.runningApplication(*holder);
    // A holder without a launch date or bundle identifier does not count, which leaves the field
    // blocked.
    return application && !application->terminated && application->launchDate && application->bundleIdentifier;
}

} // namespace cantomelle
