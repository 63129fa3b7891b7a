#pragma once

#include <QList>
#include <QSslCertificate>

namespace cantomelle {

// Certificates an exchange trusts beside the system's authorities. Verification is always on;
// only tests give extra ones, for their loopback backend.
struct HttpTrust {
    QList<QSslCertificate> extraAuthorities;
};

} // namespace cantomelle
