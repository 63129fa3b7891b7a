/*
 * Picks the status line from the insertion outcome and from whether the history kept the
 * dictation; `failedInsertionLabel` compares against the `notAttempted` texts, so both must come
 * from here.
 */
#include "dictation/InsertionOutcomeMessage.h"

namespace cantomelle {

QString insertionOutcomeMessage(InsertionOutcome outcome, bool saved)
{
    switch (outcome) {
    case InsertionOutcome::confirmed:
        return saved ? QStringLiteral("Inserted into the original field.")
                     : QStringLiteral("Inserted, but couldn’t save to history.");
    case InsertionOutcome::unconfirmed:
        return saved
            ? QStringLiteral("Insertion unconfirmed. Check the text field before pasting again.")
            : QStringLiteral("Insertion unconfirmed and history wasn’t saved. Check the field before copying.");
    case InsertionOutcome::blockedBySecureInput: {
        const QString blocked = QStringLiteral(
            "Secure Input blocked paste. Leave the password field, then copy and paste your dictation.");
        // Unsaved words exist nowhere in the history, so the same advice gets a warning added to
        // it.
        return saved ? blocked : blocked + QStringLiteral(" Copy your words before closing.");
    }
    // Leaves the switch for the final return. With no default label, compilers can warn about an
    // outcome that has no case.
    case InsertionOutcome::notAttempted:
        break;
    }
    return saved ? QStringLiteral("Saved to history. Copy the result to paste it.")
                 : QStringLiteral("Couldn’t insert or save. Copy the result before closing.");
}

} // namespace cantomelle
