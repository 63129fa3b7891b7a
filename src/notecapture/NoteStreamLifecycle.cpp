#include "notecapture/NoteStreamLifecycle.h"

#include "runtime/AnswerWithin.h"
#include "runtime/Logging.h"

namespace cantomelle {

NoteStreamLifecycle::NoteStreamLifecycle(Step begin, Step end) : m_begin(std::move(begin)), m_end(std::move(end)) {}

QCoro::Task<void> NoteStreamLifecycle::runBegin(std::shared_ptr<Begin> state, Step begin, Step end, OneShot<> ended)
{
    try {
        co_await begin();
    } catch (...) {
        ended.fail(std::current_exception());
        throw;
    }
    state->succeeded = true;
    ended.complete();
    if (state->givenUp) {
        try {
            co_await end();
        } catch (...) {
            // Nothing waits for it any more; the server drops the stream with the connection.
        }
    }
}

QCoro::Task<bool> NoteStreamLifecycle::beginEnded(QCoro::Task<void> waiting)
{
    try {
        co_await waiting;
    } catch (...) {
    }
    co_return true;
}

QCoro::Task<void> NoteStreamLifecycle::start()
{
    if (m_didStart || m_stopRequested)
        throw Cancelled{};
    m_didStart = true;
    // Not bound to the caller's token: a stop waits for the begin step to end either way.
    m_starting = spawn([state = m_beginState, begin = m_begin, end = m_end, ended = m_startEnded] {
        return runBegin(state, begin, end, ended);
    });
    // A stop that gives up on the begin step fails this wait, so nothing here runs after it.
    const OneShot<> ended = m_startEnded;
    co_await ended;
    if (m_stopRequested)
        throw Cancelled{};
}

QCoro::Task<void> NoteStreamLifecycle::stop()
{
    m_stopRequested = true;
    if (m_starting) {
        QCoro::Task<bool> ending = beginEnded(m_starting.value());
        QCoro::Task<bool> bounded = answerWithin(std::move(ending), startWait, false);
        if (!co_await bounded) {
            qCWarning(lcNotes()).noquote()
                << QStringLiteral("Meeting audio start given up after=%1s").arg(startWait.count());
            m_beginState->givenUp = true;
            m_startEnded.fail(std::make_exception_ptr(Cancelled{}));
            m_systemStopped = true;
            m_starting = {};
            co_return;
        }
    }
    if (m_beginState->succeeded && !m_systemStopped) {
        co_await m_end();
        m_systemStopped = true;
        m_starting = {};
        co_return;
    }
    m_systemStopped = true;
    m_starting = {};
}

} // namespace cantomelle
