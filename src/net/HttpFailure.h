#pragma once

#include <QNetworkReply>
#include <QString>

namespace cantomelle {

// Why an exchange gave no reply. The Qt error code stays for the callers' own tables; the text
// names the status and a short reason only, never a header, a body or a query.
struct HttpFailure {
    enum class Kind { offline, timedOut, tooLarge, redirected, wrongReplyUrl, tls, refused, badReply, cancelled, bodyWriteFailed, refusedHead };

    Kind kind = Kind::badReply;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    // The reply's status when a head arrived, else 0.
    int status = 0;

    QString text() const;
};

const char* httpFailureName(HttpFailure::Kind kind);

} // namespace cantomelle
