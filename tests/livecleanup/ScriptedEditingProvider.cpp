/*
 * Records the request and takes the next scripted answer before the first suspension, then waits,
 * throws or replies; with no script left it replies at once with the request's own original.
 */
#include "ScriptedEditingProvider.h"

namespace cantomelle::test {

QCoro::Task<ContextualEditingResponse> ScriptedEditingProvider::edit(ContextualEditingRequest request, CancelToken cancel)
{
    m_requests.push_back(request);
    Answer answer { request.original };
    if (!m_answers.empty()) {
        answer = std::move(m_answers.front());
        m_answers.pop_front();
    }
    ++m_running;
    // The destructor lowers the count on a return and on a throw alike.
    struct Running {
        int& count;
        ~Running() { --count; }
    } running { m_running };
    if (answer.delay > Seconds(0)) {
        const CancelToken stop = answer.ignoresCancel ? CancelToken() : cancel;
        co_await clock().sleepFor(answer.delay, stop);
    }
    if (answer.failure)
        std::rethrow_exception(answer.failure);
    co_return ContextualEditingResponse { answer.echo.value_or(request.id), answer.text };
}

} // namespace cantomelle::test
