#pragma once

#include "net/HttpReply.h"
#include "net/HttpRequest.h"
#include "net/HttpTrust.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// The one way the program talks HTTP. Each call has a network manager of its own, with no
// cache, no cookies and no stored credentials, that never follows a redirect (a 3xx is the
// final reply and fails `redirected`); the reply is held to the request's byte limit,
// time-outs and reply URL, and the request's token cancels it. Main thread.
class HttpExchange {
public:
    explicit HttpExchange(HttpTrust trust = {});

    QCoro::Task<HttpResult> send(HttpRequest request) const;

private:
    HttpTrust m_trust;
};

} // namespace cantomelle
