#pragma once

#include "net/HttpConnectTarget.h"

#include <QList>
#include <QSslCertificate>

#include <optional>

namespace cantomelle {

// Certificates an exchange trusts beside the system's authorities. Verification is always on;
// only tests give extra ones, for their loopback backend.
struct HttpTrust {
    QList<QSslCertificate> extraAuthorities;
    // Only tests give one, to reach their loopback host under a real host's name.
    std::optional<HttpConnectTarget> connectTarget;
};

} // namespace cantomelle
