#pragma once

#include "net/HttpFailure.h"
#include "runtime/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace cantomelle {

// A reply that passed the exchange's checks; its status is the caller's to judge.
struct HttpReply {
    int status = 0;
    QUrl url;
    // The Content-Type without parameters, lower-cased; empty when the reply had none.
    QString mimeType;
    QByteArray body;
};

using HttpResult = Result<HttpReply, HttpFailure>;

} // namespace cantomelle
