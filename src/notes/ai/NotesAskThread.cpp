/*
 * Runs the questions of one thread: it takes the draft, has notes picked in the background, sends
 * them and files the answer with the IDs of the notes it draws on. The draft, the working flag,
 * the last failure and the entries are its shared state, and `changed` is emitted when they
 * change. A round number settles which of several overlapping asks goes on.
 */
#include "notes/ai/NotesAskThread.h"

#include "notes/ai/NotesAIConsentModel.h"
#include "runtime/Background.h"
#include "runtime/TaskHandle.h"
#include "runtime/Text.h"

#include <map>

namespace cantomelle {

namespace {

using ErrorKind = NotesAIError::Kind;

QCoro::Task<void> askAgain(std::weak_ptr<NotesAskThread> thread, NotesAskThread::PickFunction pick)
{
    // Held for the whole ask; if the thread is already gone, nothing is asked.
    const std::shared_ptr<NotesAskThread> held = thread.lock();
    if (!held)
        co_return;
    QCoro::Task<void> asking = held->ask(std::move(pick));
    co_await asking;
}

} // namespace

NotesAskThread::NotesAskThread(
    std::optional<NotesAIClient> client, std::shared_ptr<NotesAIConsentModel> consent, QString locale)
    : m_client(std::move(client)), m_consent(std::move(consent)), m_locale(std::move(locale))
{
}

void NotesAskThread::setDraft(const QString& draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT changed();
}

void NotesAskThread::fail(ErrorKind kind)
{
    m_failure = kind;
    Q_EMIT changed();
}

void NotesAskThread::askDetached(std::weak_ptr<NotesAskThread> thread, PickFunction pick)
{
    // The lambda copies its captures into askAgain's parameters, so the running coroutine does not
    // depend on the lambda's lifetime.
    auto asking = [thread = std::move(thread), pick = std::move(pick)] { return askAgain(thread, pick); };
    spawnDetached(std::move(asking));
}

QCoro::Task<void> NotesAskThread::ask(PickFunction pick)
{
    // The owning pointer is passed by value and keeps the thread alive across every await. The
    // object must therefore already be held by a shared_ptr.
    return askFor(shared_from_this(), std::move(pick));
}

QCoro::Task<void> NotesAskThread::askFor(std::shared_ptr<NotesAskThread> self, PickFunction pick)
{
    const QString question = self->m_draft.trimmed();
    if (self->m_working || question.isEmpty())
        co_return;
    // Raised before the checks below, so even an ask that fails them retires an earlier one still
    // picking. If a second ask makes it 2, the first finds 2 instead of its own 1 and stops.
    const quint64 round = ++self->m_askRound;
    if (utf8Length(question) > NotesAIClient::questionLimit)
        co_return self->fail(ErrorKind::tooLong);
    if (!self->m_client)
        co_return self->fail(ErrorKind::signedOut);
    QCoro::Task<std::vector<NotesAIPicker::Pick>> picking = runInBackground(pick(question));
    const std::vector<NotesAIPicker::Pick> picks = co_await std::move(picking);
    // The user asked again while these notes were picked: the later question is the one sent.
    if (round != self->m_askRound)
        co_return;
    if (picks.empty())
        co_return self->fail(ErrorKind::empty);

    // Set only now, so asks are still accepted during the picking. No await lies between the round
    // check and this line, so two asks can't both get past it.
    self->m_working = true;
    self->m_failure.reset();
    Q_EMIT self->changed();
    std::vector<NotesAINotePayload> payloads;
    std::map<QString, QUuid> noteOfKey;
    bool shortened = false;
    for (const NotesAIPicker::Pick& p : picks) {
        payloads.push_back(p.payload);
        noteOfKey.emplace(p.payload.key, p.note.id);
        shortened = shortened || p.shortened;
    }
    std::optional<NotesAIAnswer> answer;
    std::optional<ErrorKind> error;
    try {
        QCoro::Task<NotesAIAnswer> asking = self->m_client->ask(question, std::move(payloads), self->m_locale, CancelToken {});
        answer.emplace(co_await asking);
    } catch (const NotesAIError& thrown) {
        // A cancelled ask sets neither answer nor error, so it ends with the working flag cleared
        // and no failure shown.
        error = thrown.kind();
    } catch (const Cancelled&) {
    } catch (...) {
        error = ErrorKind::unavailable;
    }
    self->m_working = false;
    if (answer) {
        Entry entry { QUuid::createUuid(), question, answer->text, {}, shortened };
        for (const QString& key : answer->sourceKeys) {
            if (const auto found = noteOfKey.find(key); found != noteOfKey.end())
                entry.sources.push_back(found->second);
        }
        self->m_entries.push_back(std::move(entry));
        // Drops the oldest entries, keeping the newest `mostEntries`.
        if (self->m_entries.size() > mostEntries)
            self->m_entries.erase(self->m_entries.begin(), self->m_entries.end() - mostEntries);
        // A question typed meanwhile stays.
        if (self->m_draft.trimmed() == question)
            self->m_draft.clear();
    } else if (error == ErrorKind::needsConsent && self->m_consent) {
        // A weak pointer, so a pending consent request does not keep the thread alive. The draft
        // was not cleared, and the repeated ask reads it as it stands by then. Without a consent
        // model this error is shown as a failure.
        const std::weak_ptr<NotesAskThread> weak = self;
        self->m_consent->requestConsent([weak, pick] { askDetached(weak, pick); });
    } else if (error) {
        self->m_failure = error;
    }
    Q_EMIT self->changed();
}

} // namespace cantomelle
