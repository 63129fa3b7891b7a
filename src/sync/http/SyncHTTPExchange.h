#pragma once

#include "net/HttpExchange.h"
#include "runtime/CancelToken.h"
#include "runtime/OneShot.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace cantomelle {

// One POST of one sync procedure, from its start to its single outcome: the body of a 200
// JSON reply of at most 2,162,688 bytes, or a SyncHTTPFailureError, or Cancelled. The first
// outcome wins and every awaiter gets it. Started on the main thread; `value` and `cancel`
// from any thread.
class SyncHTTPExchange : public std::enable_shared_from_this<SyncHTTPExchange> {
public:
    // The largest reply body.
    static constexpr qint64 replyLimit = 2'162'688;

    // Starts the transfer at once; the request's limits, time-outs, head check and
    // cancellation are the exchange's own.
    static std::shared_ptr<SyncHTTPExchange> start(HttpExchange http, HttpRequest request);

    QCoro::Task<QByteArray> value();
    // Ends the exchange with Cancelled unless it has ended already.
    void cancel();

private:
    struct Outcome {
        QByteArray body;
        std::exception_ptr error;
    };

    explicit SyncHTTPExchange(HttpExchange http) : m_http(std::move(http)) { }

    static QCoro::Task<void> collect(std::shared_ptr<SyncHTTPExchange> self, QCoro::Task<HttpResult> sending);
    void finish(Outcome outcome);

    HttpExchange m_http;
    CancelToken m_cancel;
    std::mutex m_mutex;
    std::optional<Outcome> m_outcome;
    std::vector<OneShot<>> m_waiters;
};

} // namespace cantomelle
