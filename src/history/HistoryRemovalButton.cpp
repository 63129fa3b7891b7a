/*
 * Deletes one dictation or the whole history, depending on whether the button was given an id. A
 * click leads through confirm() and its box to remove(), which starts the coroutine run() to await
 * the store. Success updates the recorder's preview and calls the owner's callback; failure opens
 * an alert. The lock sets the enabled state and is tested again before the box opens and before
 * the removal starts.
 */
#include "history/HistoryRemovalButton.h"

#include "dictation/Recorder.h"
#include "history/HistoryFailure.h"
#include "history/HistoryLock.h"
#include "history/HistoryMessageBox.h"
#include "runtime/TaskHandle.h"
#include "store/LibraryStore.h"

#include <QMessageBox>

namespace cantomelle {

HistoryRemovalButton::HistoryRemovalButton(
    LibraryStore& store, Recorder& recorder, std::optional<QUuid> id, std::function<void()> onDeleted, QWidget* parent)
    : QPushButton(id ? deleteOneTitle : deleteAllTitle, parent), m_store(store), m_recorder(recorder), m_id(id),
      m_onDeleted(std::move(onDeleted))
{
    setObjectName(id ? QStringLiteral("mac.history.deleteOne") : QStringLiteral("mac.history.deleteAll"));
    QPalette destructive = palette();
    destructive.setColor(QPalette::ButtonText, QColor(255, 69, 58));
    setPalette(destructive);
    connect(this, &QPushButton::clicked, this, &HistoryRemovalButton::confirm);
    connect(&store, &LibraryStore::changed, this, &HistoryRemovalButton::refresh);
    connect(&store, &LibraryStore::busyChanged, this, &HistoryRemovalButton::refresh);
    connect(&recorder, &Recorder::changed, this, &HistoryRemovalButton::refresh);
    refresh();
}

QMessageBox* HistoryRemovalButton::confirmation() const
{
    return m_confirmation;
}

QMessageBox* HistoryRemovalButton::failureAlert() const
{
    return m_alert;
}

void HistoryRemovalButton::refresh()
{
    setEnabled(!historyChangesLocked(m_store, m_recorder));
}

void HistoryRemovalButton::confirm()
{
    // One box at a time: the pointer is null again once the previous box has been deleted.
    if (m_confirmation || historyChangesLocked(m_store, m_recorder))
        return;
    QMessageBox* box = historyMessageBox(
        this, m_id ? confirmOneTitle : confirmAllTitle, m_id ? confirmOneMessage : confirmAllMessage);
    QPushButton* remove = box->addButton(deleteButton, QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(keepButton, QMessageBox::RejectRole);
    // Enter and Escape both keep the history.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* clicked) {
        // The captured button `remove` hides the method of the same name, so the call needs
        // `this->`.
        if (clicked == remove)
            this->remove();
    });
    m_confirmation = box;
    box->open();
}

void HistoryRemovalButton::remove()
{
    if (historyChangesLocked(m_store, m_recorder))
        return;
    // The id and the callback are copied into the coroutine, since the button may be destroyed
    // while the store is still removing.
    spawnDetached([self = QPointer(this), &store = m_store, &recorder = m_recorder, id = m_id, done = m_onDeleted] {
        return run(self, store, recorder, id, done);
    });
}

QCoro::Task<void> HistoryRemovalButton::run(QPointer<HistoryRemovalButton> self, LibraryStore& store,
    Recorder& recorder, std::optional<QUuid> id, std::function<void()> onDeleted)
{
    std::exception_ptr failed;
    try {
        co_await store.removeHistory(id);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!failed) {
        recorder.clearPreview(id);
        // The callback is skipped when the button is gone, as whatever it refers to may have gone
        // too. Nothing after it uses `self`, so the callback may itself destroy the button.
        if (self && onDeleted)
            onDeleted();
        recorder.dropPreviewIfRemoved();
        co_return;
    }
    const QString message = historyFailureMessage(store, failed);
    if (self)
        self->showFailure(message);
    recorder.dropPreviewIfRemoved();
}

void HistoryRemovalButton::showFailure(const QString& message)
{
    // A newer failure replaces the alert of an earlier one, so alerts do not pile up.
    if (m_alert)
        m_alert->close();
    QMessageBox* box = historyMessageBox(this, failureTitle, message);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    m_alert = box;
    box->open();
}

} // namespace cantomelle
