/*
 * Maps each kind of notes AI error to the sentence, symbol and optional button shown for it.
 */
#include "notes/ai/NotesAIFailureText.h"

namespace cantomelle {

NotesAIFailureText NotesAIFailureText::of(NotesAIError::Kind kind)
{
    using Kind = NotesAIError::Kind;
    const QString circle = QStringLiteral("exclamationmark.circle");
    // There is no default label, so a compiler can warn when a new kind lacks a case.
    switch (kind) {
    case Kind::signedOut:
        return { QStringLiteral("Sign in to use Summary and Ask."), circle, Button::openAccount };
    case Kind::signInAgain:
        return { QStringLiteral("Your sign-in has ended. Sign in again, then try once more."), circle, Button::openAccount };
    // No button is given here, so the struct's own default applies; only the two sign-in cases
    // name one.
    case Kind::needsConsent:
        return { QStringLiteral(
                     "Notes AI is off for this sign-in. Turn it on in Settings, or press again and choose Allow."),
            circle };
    case Kind::limit:
        return { QStringLiteral(
                     "You\u2019ve used today\u2019s Summary and Ask allowance, or one is still running. Try again later."),
            circle };
    case Kind::offline:
        return { QStringLiteral("Needs internet. Connect, then try again."), QStringLiteral("wifi.slash") };
    // The figure repeats NotesAIClient::summaryNoteLimit as plain text, so a change there needs
    // one here.
    case Kind::tooLong:
        return { QStringLiteral("This note is too long to send in one go (about 60,000 characters at most)."), circle };
    case Kind::empty:
        return { QStringLiteral("There\u2019s nothing to send yet. Record or type something first."), circle };
    case Kind::unavailable:
        // Leaves the switch for the general sentence below, which also gives every path a return
        // value.
        break;
    }
    return { QStringLiteral("Claude couldn\u2019t answer just now. Try again in a moment."), circle };
}

} // namespace cantomelle
