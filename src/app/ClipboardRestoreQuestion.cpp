/*
 * Shows a non-modal box about the held clipboard and passes an accepted restore on to
 * PendingClipboardRestore. The capture id and count seen when the box opens travel with its button
 * handler, and answerRestore compares them with what is held at the click, so a late answer
 * applies only to the clipboard that was asked about.
 */
#include "app/ClipboardRestoreQuestion.h"

#include "input/insertion/PendingClipboardRestore.h"

#include <QMessageBox>
#include <QPushButton>

namespace cantomelle {

ClipboardRestoreQuestion::ClipboardRestoreQuestion(PendingClipboardRestore& restore, QObject* parent)
    : QObject(parent), m_restore(restore)
{
}

ClipboardRestoreQuestion::~ClipboardRestoreQuestion()
{
    // The box may have another parent or none, so it is deleted here. If it closed and deleted
    // itself first, the QPointer is null and the delete does nothing.
    delete m_box.data();
}

void ClipboardRestoreQuestion::ask(QWidget* parent)
{
    if (m_box) {
        m_box->raise();
        m_box->activateWindow();
        return;
    }
    const std::optional<PendingClipboardRestore::Pending>& pending = m_restore.pending();
    if (!pending)
        return;
    auto* box = new QMessageBox(QMessageBox::Question, PendingClipboardRestore::restoreQuestion,
        PendingClipboardRestore::restoreQuestion, QMessageBox::NoButton, parent);
    box->setInformativeText(PendingClipboardRestore::restoreExplanation);
    QPushButton* keep = box->addButton(PendingClipboardRestore::keepWaitingButton, QMessageBox::RejectRole);
    QPushButton* restore = box->addButton(PendingClipboardRestore::restoreButton, QMessageBox::AcceptRole);
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    connect(box, &QMessageBox::buttonClicked, this,
        [this, restore, capture = pending->captureID, count = pending->count](QAbstractButton* clicked) {
            if (clicked == restore)
                answerRestore(capture, count);
        });
    m_box = box;
    box->show();
    box->raise();
    box->activateWindow();
}

void ClipboardRestoreQuestion::answerRestore(const std::optional<QUuid>& askedCapture, qint64 askedCount)
{
    const std::optional<PendingClipboardRestore::Pending>& pending = m_restore.pending();
    // Asked at count 3 and answered at count 4, this is false even when the capture id is
    // unchanged.
    const bool stillHeld = pending && pending->captureID == askedCapture && pending->count == askedCount;
    m_restore.offerRestore([stillHeld] { return stillHeld; });
}

} // namespace cantomelle
