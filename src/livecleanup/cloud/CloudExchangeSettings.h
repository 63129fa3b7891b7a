#pragma once

#include "runtime/Clock.h"

#include <QUrl>

#include <optional>

namespace cantomelle {

// The fixed settings of one backend function's transport.
struct CloudExchangeSettings {
    // Empty when the program has no backend: nothing can then be sent.
    QUrl endpoint;
    Seconds idleTimeout;
    Seconds wholeTimeout;
    qint64 replyLimit = 0;

    static constexpr qint64 cleanupReplyLimit = 24'576;
    static constexpr qint64 gateReplyLimit = 1'024;

    static CloudExchangeSettings cleanup(const std::optional<QUrl>& baseUrl);
    static CloudExchangeSettings gate(const std::optional<QUrl>& baseUrl);
};

} // namespace cantomelle
