#pragma once

#include "runtime/CancelToken.h"
#include "runtime/Clock.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

// One call: what goes out and the limits its reply is held to.
struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Most body bytes accepted; one more fails the exchange.
    qint64 replyLimit = 0;
    // Longest silence between two arrivals, and the longest the whole exchange may take.
    Seconds idleTimeout { 60.0 };
    Seconds wholeTimeout { 60.0 };
    // The URL the reply must come from; the request's own URL when absent.
    std::optional<QUrl> expectedReplyUrl;
    // When set, judges each reply head (its status and its Content-Type without parameters,
    // lower-cased) before any body byte is read; a head it refuses ends the exchange
    // `refusedHead`, the status kept. Main thread.
    std::function<bool(int status, const QString& mimeType)> acceptHead;
    CancelToken cancel;
    // When set, the body is streamed to it instead of held: each piece, in order, is handed to
    // it on a worker thread, one at a time, and the reply is read on only after it returned;
    // false (a failed write) ends the exchange. The reply then holds no body.
    std::function<bool(const QByteArray& piece)> writeBody;
};

} // namespace cantomelle
