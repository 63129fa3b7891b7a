#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace cantomelle {

// Where the hosted backend is and what the program calls it with, fixed when the program is
// built. Without a base URL every online feature is unavailable and nothing is sent.
struct BackendConfiguration {
    static inline const QString urlScheme = QStringLiteral("cantomelle");

    // An https origin, or with the local endpoint the endpoint itself.
    std::optional<QUrl> baseUrl;
    // As built; `validatePublishableKey` tells whether it may be sent.
    std::optional<QString> publishableKey;
    // A build for a local backend keeps its keyring items apart from the shipped program's.
    bool localEndpoint = false;
    QString accountSecretService;
    QString speechBackupSecretService;

    // The base URL followed by "/auth/v1"; absent with the base URL.
    std::optional<QUrl> authBaseUrl() const;

    // `baseUrl` and `localEndpoint` as set when building (an empty one counts as unset); the
    // maker's prefix is `bundleIdentifier` without its last label.
    static BackendConfiguration make(const QString& baseUrl, std::optional<QString> publishableKey,
        const QString& localEndpoint, const QString& bundleIdentifier);
    // From the build settings.
    static BackendConfiguration fromBundle();
};

// scheme://host[:port] and nothing else: https, or with `allowLoopbackHttp` plain http to this
// machine; none for anything else.
std::optional<QUrl> httpOrigin(const QString& text, bool allowLoopbackHttp);

// "sb_publishable_" followed by ASCII letters, digits, "_" and "-", at most 512 UTF-8 bytes.
bool validatePublishableKey(const QString& key);

} // namespace cantomelle
