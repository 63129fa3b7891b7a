#pragma once

#include "net/HttpReply.h"
#include "net/HttpRequest.h"
#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"

#include <QNetworkReply>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// Watches one reply against its request's limits: the head is judged as soon as it arrives,
// the body is counted as it comes, the time-outs run on the project clock and a cancelled
// token aborts the reply in the turn it is cancelled in (or the next one, from another
// thread). Main thread; lives until its result was taken.
class HttpTransfer {
public:
    HttpTransfer(QNetworkReply* reply, const HttpRequest& request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    QCoro::Task<HttpResult> result();

private:
    void inReplySignal(void (HttpTransfer::*step)());
    void judgeHead();
    void readBody();
    // A streamed body: the next piece goes to a worker once the last one was written.
    void streamBody();
    void pieceWritten(bool written);
    void finish();
    void fail(HttpFailure::Kind kind, QNetworkReply::NetworkError error = QNetworkReply::NoError);
    void armIdle();
    HttpFailure::Kind transportFailure(QNetworkReply::NetworkError error) const;

    QPointer<QNetworkReply> m_reply;
    // The receiver of the reply's signals, so that only our own connections are ever cut.
    QObject m_listener;
    QUrl m_expectedUrl;
    qint64 m_limit;
    Seconds m_idleTimeout;
    std::function<bool(int, const QString&)> m_acceptHead;
    int m_status = 0;
    bool m_inReplySignal = false;
    QByteArray m_body;
    std::function<bool(const QByteArray&)> m_writeBody;
    qint64 m_streamed = 0;
    bool m_writing = false;
    // The reply ended while pieces were still to be written.
    bool m_finishWaiting = false;
    OneShot<HttpResult> m_done;
    Clock::WakeId m_idleWake = 0;
    Clock::WakeId m_wholeWake = 0;
    std::optional<CancelRegistration> m_cancelled;
    // Held only by the transfer: a cancellation posted from another thread checks it.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};

} // namespace cantomelle
