/*
 * Answers language model calls from a queue the test fills and logs what each session was asked.
 * The model, its sessions and their running calls share one log: a session finds its own entry by
 * index, and a call can still finish after the model is gone. A response records its prompt, takes
 * the front answer, then hangs, fails or replies as that answer says.
 */
#include "support/FakeLanguageModel.h"

namespace cantomelle::test {

namespace {

using Answer = FakeLanguageModel::Answer;
using Log = FakeLanguageModel::Log;

// Counts a call as in progress for as long as it runs, however it ends.
class CallInProgress {
public:
    explicit CallInProgress(std::shared_ptr<Log> log) : m_log(std::move(log)) { ++m_log->callsInProgress; }
    ~CallInProgress() { --m_log->callsInProgress; }
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;

private:
    std::shared_ptr<Log> m_log;
};

class FakeSession final : public LanguageModelSession {
public:
    FakeSession(std::shared_ptr<Log> log, std::size_t index) : m_log(std::move(log)), m_index(index) { }

    void prewarm() override { ++m_log->sessions[m_index].prewarms; }

    QCoro::Task<Result<QString, LanguageModelError>> respond(
        QString prompt, GenerationOptions options, CancelToken token) override
    {
        // A local copy keeps the log alive across the awaits below, even if the session is
        // destroyed while the call is suspended.
        const std::shared_ptr<Log> log = m_log;
        log->sessions[m_index].prompts << prompt;
        log->sessions[m_index].options.push_back(options);
        // Stands when the script is empty, so a response beyond the scripted ones fails without a
        // delay instead of waiting.
        Answer answer = Answer::fail(FakeLanguageModel::unscriptedError());
        if (!log->script.empty()) {
            answer = std::move(log->script.front());
            log->script.pop_front();
        }
        const CallInProgress call(log);
        if (answer.kind == Answer::Kind::never) {
            OneShot<> released;
            // endHungCalls() completes the wait through this entry. The token is not consulted on
            // this branch, so cancelling changes nothing.
            log->hung.push_back(released);
            co_await released;
            co_return failure(FakeLanguageModel::unscriptedError());
        }
        // An answer that ignores cancellation gets an empty token, so the caller's cancel reaches
        // neither the check nor the sleep.
        const CancelToken stopper = answer.stopsWhenCancelled ? token : CancelToken {};
        stopper.throwIfCancelled();
        if (answer.delay > Seconds { 0 })
            co_await clock().sleepFor(answer.delay, stopper);
        if (answer.kind == Answer::Kind::fail)
            co_return failure(answer.error);
        co_return answer.text;
    }

private:
    std::shared_ptr<Log> m_log;
    std::size_t m_index;
};

} // namespace

Answer Answer::reply(QString text, Seconds delay)
{
    Answer answer;
    answer.text = std::move(text);
    answer.delay = delay;
    return answer;
}

Answer Answer::fail(LanguageModelError error, Seconds delay)
{
    Answer answer;
    answer.kind = Kind::fail;
    answer.error = std::move(error);
    answer.delay = delay;
    return answer;
}

Answer Answer::never()
{
    Answer answer;
    answer.kind = Kind::never;
    return answer;
}

Answer Answer::ignoringCancellation() const
{
    Answer answer = *this;
    answer.stopsWhenCancelled = false;
    return answer;
}

bool FakeLanguageModel::supportsLocale(const QString& locale) const
{
    return supportedLocales.isEmpty() || supportedLocales.contains(locale);
}

std::shared_ptr<LanguageModelSession> FakeLanguageModel::makeSession(const QString& instructions)
{
    // Entries are only appended, so an index stays valid for the session's life; the first session
    // gets 0.
    m_log->sessions.push_back(SessionLog { instructions, 0, {}, {} });
    return std::make_shared<FakeSession>(m_log, m_log->sessions.size() - 1);
}

void FakeLanguageModel::endHungCalls()
{
    // The list is emptied before the first call is completed, so a call that hangs meanwhile lands
    // in the fresh list and not in the one being walked.
    for (const OneShot<>& call : std::exchange(m_log->hung, {}))
        call.complete();
}

LanguageModelError FakeLanguageModel::unscriptedError()
{
    return LanguageModelError::enumerationCase(
        QStringLiteral("FakeLanguageModelError"), QStringLiteral("unscripted"), false);
}

} // namespace cantomelle::test
