/*
 * Passes the caller's message with a fixed title and button names to `openConfirmation`, and moves
 * both functions along, as nothing here needs them afterwards.
 */
#include "notes/views/DiscardChangesQuestion.h"

#include "ui/ConfirmationBox.h"

namespace cantomelle {

QMessageBox* askToDiscardChanges(QWidget* parent, const QString& message, std::function<void()> discard,
                                 std::function<void()> keep)
{
    return openConfirmation(parent, QStringLiteral("Discard changes?"), message, QStringLiteral("Discard"),
        std::move(discard), QStringLiteral("Keep editing"), std::move(keep));
}

} // namespace cantomelle
