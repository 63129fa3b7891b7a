/*
 * Ends the program at once when the store holds nothing unsaved; otherwise it saves first and asks
 * only if dictation texts are still unsaved afterwards. request() starts the save, saveThenQuit()
 * waits for it and askOrQuit() decides. The open question and the running save both act as guards,
 * so a repeated request starts no second one.
 */
#include "app/QuitRequest.h"

#include "app/UnsavedDictationsQuestion.h"
#include "store/LibraryStore.h"

#include <QCoreApplication>

namespace cantomelle {

QuitRequest::QuitRequest(LibraryStore& store, CopyText copy, std::function<QWidget*()> window, QObject* parent)
    : QObject(parent), m_store(store), m_copy(std::move(copy)), m_window(std::move(window))
{
}

QuitRequest::~QuitRequest()
{
    delete m_question.data();
}

void QuitRequest::request()
{
    if (m_question) {
        m_question->raise();
        m_question->activateWindow();
        return;
    }
    if (m_saving.isActive())
        return;
    if (!m_store.holdsUnsaved()) {
        QCoreApplication::quit();
        return;
    }
    m_saving = spawn([self = QPointer<QuitRequest>(this)] { return saveThenQuit(self); });
}

QCoro::Task<void> QuitRequest::saveThenQuit(QPointer<QuitRequest> self)
{
    // One more try: the disk may have room again since the last one.
    QCoro::Task<LibraryWriteResult> saving = self->m_store.save();
    (void)co_await std::move(saving);
    // The object may be destroyed during the wait, which empties the pointer; nothing is left to
    // ask or quit then.
    if (self)
        self->askOrQuit();
}

void QuitRequest::askOrQuit()
{
    const QStringList texts = m_store.holdsUnsaved() ? m_store.unsavedDictationTexts() : QStringList();
    if (texts.isEmpty()) {
        QCoreApplication::quit();
        return;
    }
    auto* question = new UnsavedDictationsQuestion(
        texts, m_copy, [] { QCoreApplication::quit(); }, m_window ? m_window() : nullptr);
    m_question = question;
    question->show();
    question->raise();
    question->activateWindow();
}

} // namespace cantomelle
