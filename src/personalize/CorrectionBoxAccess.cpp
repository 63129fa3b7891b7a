/*
 * Decides whether a field may be read for correction learning, and reads its text and selection if
 * so. correctionFieldAllowed judges a plain record of application, role and labels, which
 * allowsField fills through the access functions. readSnapshot runs these checks before and again
 * after the read, so a field that changes in between yields nothing.
 */
#include "personalize/CorrectionBoxAccess.h"

#include "input/insertion/FocusedFieldText.h"
#include "personalize/CorrectionWindow.h"

#include <algorithm>
#include <array>

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;

const QString kT3Code = QStringLiteral("com.t3tools.t3code");
const QString kOutlook = QStringLiteral("com.microsoft.Outlook");

// Terminals, then password applications; compared with the lower-cased identifier.
constexpr std::array<QStringView, 18> kRefusedPrefixes = {
    u"com.apple.terminal",
    u"com.googlecode.iterm2",
    u"dev.warp.",
    u"com.mitchellh.ghostty",
    u"net.kovidgoyal.kitty",
    u"io.alacritty",
    // What this desktop's alias table calls Alacritty.
    u"org.alacritty",
    u"com.github.wez.wezterm",
    u"com.1password.",
    u"com.agilebits.",
    u"com.apple.passwords",
    u"com.bitwarden.",
    u"com.lastpass.",
    u"com.dashlane.",
    u"com.apple.keychainaccess",
    u"org.keepassxc.keepassxc",
    u"org.gnome.seahorse.application",
    u"org.kde.kwalletmanager5",
};

// Searched for anywhere in a lower-cased label, so entries must be lower case; "token" also
// refuses a label such as "Tokens used".
constexpr std::array<QStringView, 8> kRefusedLabelWords
    = { u"password", u"passcode", u"secret", u"token", u"recipient", u"subject", u"search", u"email address" };

// Compared with the whole trimmed label. As a substring, "to" would also refuse "Customer notes".
constexpr std::array<QStringView, 5> kOutlookHeaderLabels = { u"to", u"cc", u"bcc", u"subject", u"search" };

bool isT3Composer(const CorrectionField& field)
{
    return field.bundleID == kT3Code && field.domClassList.contains(QStringLiteral("ProseMirror"))
        && field.domClassList.contains(QStringLiteral("composer-tiptap"));
}

bool labelRefused(const std::optional<QString>& label)
{
    if (!label)
        return false;
    const QString lower = label->toLower();
    return std::any_of(kRefusedLabelWords.begin(), kRefusedLabelWords.end(),
        [&](QStringView word) { return lower.contains(word); });
}

bool isOutlookHeader(const std::optional<QString>& label)
{
    if (!label)
        return false;
    const QString key = label->trimmed().toLower();
    return std::find(kOutlookHeaderLabels.begin(), kOutlookHeaderLabels.end(), key) != kOutlookHeaderLabels.end();
}

std::optional<QString> textAttribute(const CorrectionBoxAccess& access, AccessibilityAttribute attribute)
{
    return access.attribute(attribute).text();
}

} // namespace

bool correctionFieldAllowed(const CorrectionField& field)
{
    // Without a bundle identifier the application rules below could not be applied, so the field
    // is refused. A missing role fails the comparison too.
    if (field.role != QStringLiteral("AXTextArea") || !field.bundleID)
        return false;
    // For this composer the description is left out of the refused words, while identifier and
    // title still count.
    const bool descriptionCounts = !isT3Composer(field);
    if (labelRefused(field.identifier) || (descriptionCounts && labelRefused(field.description))
        || labelRefused(field.title))
        return false;
    // Lower-cased to suit the table, so "com.apple.Terminal" meets "com.apple.terminal". An entry
    // ending in a dot covers whatever follows it.
    const QString lowerID = field.bundleID->toLower();
    if (std::any_of(kRefusedPrefixes.begin(), kRefusedPrefixes.end(),
            [&](QStringView prefix) { return lowerID.startsWith(prefix); }))
        return false;
    if (*field.bundleID != kOutlook)
        return true;
    if (isOutlookHeader(field.identifier) || isOutlookHeader(field.description) || isOutlookHeader(field.title))
        return false;
    // In Outlook it is not enough to avoid the header labels: the editor's own DOM identifier must
    // be there, and a missing one refuses the field.
    return field.domIdentifier && field.domIdentifier->trimmed().toLower() == QStringLiteral("ms-outlook-mac-text-editor");
}

bool CorrectionBoxAccess::allowsField() const
{
    CorrectionField field;
    field.bundleID = bundleID();
    // Only this application's rule looks at the class list, so for others the attribute is not
    // requested and the list stays empty.
    if (field.bundleID == kT3Code) {
        if (const QStringList* list = attribute(A::domClassList).as<QStringList>())
            field.domClassList = *list;
    }
    field.role = textAttribute(*this, A::role);
    field.identifier = textAttribute(*this, A::identifier);
    field.description = textAttribute(*this, A::description);
    field.title = textAttribute(*this, A::title);
    field.domIdentifier = textAttribute(*this, A::domIdentifier);
    return correctionFieldAllowed(field);
}

std::optional<CorrectionSnapshot> CorrectionBoxAccess::readSnapshot() const
{
    if (!notSecure() || !trusted() || !frontmost() || !focusedIsBox() || !allowsField())
        return std::nullopt;
    const AccessibilityRead subrole = attribute(A::subrole);
    // A field without a subrole is fine. Any other error leaves open whether it is a secure field
    // or a terminal, so the read is given up.
    if (subrole.error != AccessibilityError::success && subrole.error != AccessibilityError::noValue
        && subrole.error != AccessibilityError::attributeUnsupported)
        return std::nullopt;
    const std::optional<QString> subroleName = subrole.text();
    if (subroleName == QStringLiteral("AXSecureTextField") || subroleName == QStringLiteral("AXTerminal"))
        return std::nullopt;
    const std::optional<QString> text = readFocusedFieldText(attribute, stringForRange);
    if (!text || text->size() > kCorrectionFieldLimit)
        return std::nullopt;
    const AccessibilityRead selection = attribute(A::selectedTextRange);
    const AccessibilityRange* range = selection.as<AccessibilityRange>();
    if (!range)
        return std::nullopt;
    const CorrectionSnapshot snapshot { *text, *range };
    // Text and selection come from separate calls during which focus can move, so the checks are
    // repeated once both are in hand; only trusted() is not asked again.
    if (!notSecure() || !focusedIsBox() || !allowsField() || !frontmost())
        return std::nullopt;
    return snapshot;
}

} // namespace cantomelle
