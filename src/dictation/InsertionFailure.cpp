/*
 * Reduces the diagnostic events of a delivery to one failure, and turns that failure into a status
 * sentence or a short label. Both wordings come from one row of `kTexts`, found by the enum value
 * as index. The way back from a status line to its label works by rebuilding the possible messages
 * and comparing them, so the label lookup follows a change of wording here or in
 * `insertionOutcomeMessage` without further edits.
 */
#include "dictation/InsertionFailure.h"

#include "dictation/InsertionOutcomeMessage.h"

#include <array>

namespace cantomelle {

namespace {

using Event = InputDiagnosticEvent;

// Plain pointers to UTF-16 literals keep the table constexpr, which the check of its order needs.
struct FailureText {
    InsertionFailure failure;
    const char16_t* sentence;
    const char16_t* label;
};

// The position of a row is its enum value. A new failure needs its row at the same position and a
// larger array size.
constexpr std::array<FailureText, 17> kTexts { {
    { InsertionFailure::accessibilityOff, u"The desktop’s accessibility is off, so Cantomelle can’t see the text field.",
        u"accessibility off" },
    { InsertionFailure::noOtherApp, u"No other app was in front to paste into.", u"no app in front" },
    { InsertionFailure::noFocusedField, u"Couldn’t find a focused text field in the app in front.", u"no text field" },
    { InsertionFailure::passwordField, u"The field in front is a password field.", u"password field" },
    { InsertionFailure::unreadableField, u"The text field’s contents couldn’t be read.", u"field unreadable" },
    { InsertionFailure::noCursor, u"The text field didn’t say where its cursor is.", u"no cursor" },
    { InsertionFailure::appChanged, u"Another app came to the front before the paste.", u"app changed" },
    { InsertionFailure::fieldChanged, u"The focus moved to another field before the paste.", u"field changed" },
    { InsertionFailure::textChanged, u"The field’s text changed before the paste.", u"text changed" },
    { InsertionFailure::cursorMoved, u"The cursor moved before the paste.", u"cursor moved" },
    { InsertionFailure::keysHeld, u"Keys were still held down when it was time to paste.", u"keys held" },
    { InsertionFailure::alreadyPasted, u"This dictation was already pasted once.", u"already pasted" },
    { InsertionFailure::clipboardBusy, u"The clipboard couldn’t be used for the paste.", u"clipboard busy" },
    { InsertionFailure::noPasteMenu, u"The app’s Paste menu item couldn’t be found.", u"no Paste menu" },
    { InsertionFailure::notTypable, u"This field doesn’t let Cantomelle type into it here.", u"can’t type here" },
    { InsertionFailure::writeIgnored, u"The app said it took the words, but its field doesn’t show them.",
        u"not shown" },
    { InsertionFailure::noAnswer, u"The app in front didn’t answer in time.", u"no answer" },
} };

// Runs at compile time: `accessibilityOff` is 0 and must be in row 0, `noAnswer` is 16 and must be
// in row 16. If the size were raised to 18 without a new row, the empty last row would hold
// failure 0 at index 17 and the build would stop.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (std::size_t(kTexts[i].failure) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "one text per failure, in the enum's order");

const FailureText& textOf(InsertionFailure failure)
{
    // No search and no bounds check: the index is right because the assertion above holds the rows
    // in enum order.
    return kTexts[std::size_t(failure)];
}

// What one event says went wrong; `captured` means the capture was fine, so a later step
// ended without telling.
std::optional<InsertionFailure> failureOf(Event event)
{
    switch (event) {
    case Event::targetPermission:
        return InsertionFailure::accessibilityOff;
    case Event::targetOwnApp:
        return InsertionFailure::noOtherApp;
    case Event::targetFocus:
        return InsertionFailure::noFocusedField;
    case Event::targetSecure:
        return InsertionFailure::passwordField;
    case Event::targetValue:
        return InsertionFailure::unreadableField;
    case Event::targetSelection:
        return InsertionFailure::noCursor;
    case Event::targetChangedApp:
        return InsertionFailure::appChanged;
    case Event::targetChangedField:
        return InsertionFailure::fieldChanged;
    case Event::targetChangedValue:
        return InsertionFailure::textChanged;
    case Event::targetChangedSelection:
        return InsertionFailure::cursorMoved;
    case Event::modifiersHeld:
        return InsertionFailure::keysHeld;
    case Event::pasteLeaseUnavailable:
        return InsertionFailure::alreadyPasted;
    case Event::clipboardSnapshotFailed:
    case Event::clipboardWriteFailed:
        return InsertionFailure::clipboardBusy;
    case Event::pasteMenuUnavailable:
        return InsertionFailure::noPasteMenu;
    case Event::notSettable:
        return InsertionFailure::notTypable;
    case Event::ignoredInsertion:
        return InsertionFailure::writeIgnored;
    case Event::captured:
        return InsertionFailure::noAnswer;
    // Other events say nothing about a failure, so the search moves on to an older one. A new
    // event that does mean a failure needs its own case, or it is passed over here.
    default:
        return std::nullopt;
    }
}

QString capitalized(QString text)
{
    // Changes the first character only, so "no Paste menu" becomes "No Paste menu". The check
    // keeps the index off an empty string.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

std::optional<InsertionFailure> insertionFailureFrom(const std::vector<InputDiagnosticEvent>& events)
{
    // Newest first, so the latest telling event wins. `captured` also ends the search:
    // `targetFocus` followed by `captured` gives `noAnswer`, as the earlier miss was overcome,
    // while `captured` followed by `targetChangedApp` gives `appChanged`.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (const std::optional<InsertionFailure> failure = failureOf(*it))
            return failure;
    }
    return std::nullopt;
}

QString failedInsertionMessage(InsertionFailure failure, bool saved)
{
    // With `keysHeld` and `saved` true this reads "Keys were still held down when it was time to
    // paste. Saved to history. Copy the result to paste it."
    return QString::fromUtf16(textOf(failure).sentence) + QLatin1Char(' ')
        + insertionOutcomeMessage(InsertionOutcome::notAttempted, saved);
}

std::optional<QString> failedInsertionLabel(const QString& status)
{
    // The match is exact, and which variant matches also tells whether the words were saved. For
    // `keysHeld` the saved line gives "Not pasted · keys held" and the unsaved one "Keys held ·
    // copy it".
    for (const FailureText& text : kTexts) {
        const QString label = QString::fromUtf16(text.label);
        if (status == failedInsertionMessage(text.failure, true))
            return QStringLiteral("Not pasted · ") + label;
        if (status == failedInsertionMessage(text.failure, false))
            return capitalized(label) + QStringLiteral(" · copy it");
    }
    return std::nullopt;
}

} // namespace cantomelle
