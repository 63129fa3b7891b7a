#pragma once

#include <QString>
#include <QUrl>

namespace cantomelle {

// Google's OAuth endpoints and the domain its client identifiers end in. Tests put loopback
// values in their place.
struct GoogleEndpoints {
    QUrl authorization;
    QUrl token;
    QString clientDomain;

    static GoogleEndpoints standard();
};

} // namespace cantomelle
