/*
 * Wraps one HTTP exchange whose outcome is set once and can be awaited by several callers. `start`
 * sends the request and leaves `collect` to turn the result into a body or a sync failure.
 * `finish` stores that under the mutex and wakes the waiters, and `value` hands it out; `cancel`
 * goes through `finish` too, so whichever comes first decides.
 */
#include "sync/http/SyncHTTPExchange.h"

#include "syncrecords/SyncHTTPFailure.h"

namespace cantomelle {

namespace {

std::exception_ptr failed(SyncHTTPFailure failure)
{
    return std::make_exception_ptr(SyncHTTPFailureError(failure));
}

// The single codes must come before the 4xx range, which would make them `rejected`: 403 gives
// notAuthorized, 404 rejected. Whatever no range takes, such as 503 or 204, is unavailable.
SyncHTTPFailure failureOfStatus(int status)
{
    if (status == 401 || status == 403)
        return SyncHTTPFailure::notAuthorized;
    if (status == 429)
        return SyncHTTPFailure::rateLimited;
    if (status >= 300 && status < 400)
        return SyncHTTPFailure::invalidResponse;
    if (status >= 400 && status < 500)
        return SyncHTTPFailure::rejected;
    return SyncHTTPFailure::unavailable;
}

// Only a 200 of JSON is read; every other head ends the exchange before its body.
bool acceptHead(int status, const QString& mimeType)
{
    return status == 200 && mimeType == QLatin1String("application/json");
}

std::exception_ptr syncFailureOf(const HttpFailure& failure)
{
    using Kind = HttpFailure::Kind;
    switch (failure.kind) {
    case Kind::cancelled:
        return std::make_exception_ptr(Cancelled {});
    case Kind::refusedHead:
        // A refused 200 means the MIME type was wrong; failureOfStatus would call it unavailable.
        return failed(failure.status == 200 ? SyncHTTPFailure::invalidResponse : failureOfStatus(failure.status));
    case Kind::tooLarge:
        return std::make_exception_ptr(SyncHTTPFailureError::tooLargeReply());
    case Kind::redirected:
    case Kind::wrongReplyUrl:
    case Kind::bodyWriteFailed:
        return failed(SyncHTTPFailure::invalidResponse);
    case Kind::offline:
    case Kind::timedOut:
    case Kind::tls:
    case Kind::refused:
        return failed(SyncHTTPFailure::unavailable);
    case Kind::badReply:
        // A connection that broke is the transport's failure; a reply that ended without an
        // acceptable head is the server's.
        return failed(failure.networkError == QNetworkReply::NoError ? SyncHTTPFailure::invalidResponse
                                                                      : SyncHTTPFailure::unavailable);
    }
    return failed(SyncHTTPFailure::unavailable);
}

} // namespace

std::shared_ptr<SyncHTTPExchange> SyncHTTPExchange::start(HttpExchange http, HttpRequest request)
{
    std::shared_ptr<SyncHTTPExchange> self(new SyncHTTPExchange(std::move(http)));
    request.replyLimit = replyLimit;
    request.acceptHead = acceptHead;
    request.cancel = self->m_cancel;
    QCoro::Task<HttpResult> sending = self->m_http.send(std::move(request));
    // Runs to its end on its own; it holds the exchange until the outcome is in.
    collect(self, std::move(sending));
    return self;
}

QCoro::Task<void> SyncHTTPExchange::collect(std::shared_ptr<SyncHTTPExchange> self, QCoro::Task<HttpResult> sending)
{
    const HttpResult result = co_await sending;
    if (result)
        self->finish({ result->body, nullptr });
    else
        self->finish({ {}, syncFailureOf(result.error()) });
}

void SyncHTTPExchange::finish(Outcome outcome)
{
    std::vector<OneShot<>> waiters;
    {
        std::lock_guard lock(m_mutex);
        if (m_outcome)
            return;
        m_outcome = std::move(outcome);
        // Taken out under the lock but completed after it: a woken `value` locks m_mutex again and
        // could deadlock if it resumed inside `complete`.
        waiters = std::exchange(m_waiters, {});
    }
    for (const OneShot<>& waiter : waiters)
        waiter.complete();
}

void SyncHTTPExchange::cancel()
{
    // Recorded before the request is stopped, so waiters wake at once and the late HTTP result is
    // dropped by `finish`. An outcome already in stays as it is.
    finish({ {}, std::make_exception_ptr(Cancelled {}) });
    m_cancel.cancel();
}

QCoro::Task<QByteArray> SyncHTTPExchange::value()
{
    // Keeps the exchange alive while this call is suspended, even if the caller drops its pointer.
    const std::shared_ptr<SyncHTTPExchange> self = shared_from_this();
    std::optional<OneShot<>> waiting;
    {
        // Check and registration share one lock; otherwise `finish` could empty the list in
        // between and this waiter would never wake.
        std::lock_guard lock(m_mutex);
        if (!m_outcome)
            waiting = m_waiters.emplace_back();
    }
    if (waiting)
        co_await *waiting;
    Outcome outcome;
    {
        std::lock_guard lock(m_mutex);
        // Copied, not moved, so that later calls get the same outcome.
        outcome = *m_outcome;
    }
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return outcome.body;
}

} // namespace cantomelle
