#pragma once

#include "net/HttpExchange.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace cantomelle {

// Fetches an update archive over the one exchange: GET, no redirect, 60 seconds of silence at
// most, from exactly the archive address. The body is streamed to a file beside the
// destination, piece by piece on a worker, and never grows past the limit; the file is moved
// to the destination only when the reply passed. Main thread. Throws UpdateDownloadFailure,
// UpdateTransportError or UpdateFileError.
class UpdateDownload {
public:
    static constexpr Seconds idleTimeout { 60.0 };
    // A whole archive at a slow but working pace.
    static constexpr Seconds wholeTimeout { 3600.0 };

    explicit UpdateDownload(HttpExchange exchange) : m_exchange(std::move(exchange)) { }

    QCoro::Task<void> fetch(QUrl address, QString destination, quint64 maximumBytes) const;

private:
    HttpExchange m_exchange;
};

} // namespace cantomelle
