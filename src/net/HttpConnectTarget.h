#pragma once

#include <QString>

namespace cantomelle {

// For tests only: a request to `host` on `port` connects to 127.0.0.1 on `loopbackPort`
// instead, while its URL, the checks of its reply and TLS's name check keep `host`.
struct HttpConnectTarget {
    QString host;
    int port = 443;
    quint16 loopbackPort = 0;
};

} // namespace cantomelle
