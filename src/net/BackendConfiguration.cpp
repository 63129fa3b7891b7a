/*
 * Builds the backend settings from the bundle's values and checks the two things sent to the
 * network layer's users: the origin and the publishable key. make picks the hosted or the local
 * endpoint once, and that choice also decides the secret service names. A refused address leaves
 * the base URL absent, and authBaseUrl then gives nothing either.
 */
#include "net/BackendConfiguration.h"

#include "runtime/BundleInfo.h"

#include <QHostAddress>

namespace cantomelle {

namespace {

constexpr qsizetype kPublishableKeyLimit = 512;

} // namespace

std::optional<QUrl> httpOrigin(const QString& text, bool allowLoopbackHttp)
{
    const QUrl url(text, QUrl::StrictMode);
    // Even a single trailing slash counts as a path and is refused, so endpoint paths can be
    // appended without doubling it.
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https"))
        return url;
    if (allowLoopbackHttp && url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback())
        return url;
    return std::nullopt;
}

namespace {

// "org.example.app" gives "org.example"; an identifier without a dot is kept whole.
QString makerPrefix(const QString& bundleIdentifier)
{
    const qsizetype lastDot = bundleIdentifier.lastIndexOf(QLatin1Char('.'));
    return lastDot < 0 ? bundleIdentifier : bundleIdentifier.left(lastDot);
}

} // namespace

std::optional<QUrl> BackendConfiguration::authBaseUrl() const
{
    if (!baseUrl)
        return std::nullopt;
    QUrl auth = *baseUrl;
    auth.setPath(QStringLiteral("/auth/v1"));
    return auth;
}

BackendConfiguration BackendConfiguration::make(const QString& baseUrl, std::optional<QString> publishableKey,
    const QString& localEndpoint, const QString& bundleIdentifier)
{
    BackendConfiguration configuration;
    configuration.localEndpoint = !localEndpoint.isEmpty();
    // A local endpoint that is refused does not fall back to the hosted address: the base URL
    // stays absent and the local service names still apply.
    configuration.baseUrl = configuration.localEndpoint ? httpOrigin(localEndpoint, true) : httpOrigin(baseUrl, false);
    configuration.publishableKey = std::move(publishableKey);
    const QString prefix = makerPrefix(bundleIdentifier);
    configuration.accountSecretService = prefix
        + (configuration.localEndpoint ? QStringLiteral(".native-account.local-e2e.v1")
                                       : QStringLiteral(".native-account.v1"));
    configuration.speechBackupSecretService = prefix
        + (configuration.localEndpoint ? QStringLiteral(".speech-backup.local-e2e") : QStringLiteral(".speech-backup"));
    return configuration;
}

BackendConfiguration BackendConfiguration::fromBundle()
{
    // A missing address becomes an empty string, which make treats as unset, while a missing key
    // stays absent.
    return make(BundleInfo::value(QStringLiteral("CantomelleBackendBaseURL")).value_or(QString()),
        BundleInfo::value(QStringLiteral("CantomelleAuthPublishableKey")),
        BundleInfo::value(QStringLiteral("CantomelleSyncLocalEndpoint")).value_or(QString()),
        BundleInfo::bundleIdentifier());
}

bool validatePublishableKey(const QString& key)
{
    static const QString prefix = QStringLiteral("sb_publishable_");
    // The limit counts UTF-8 bytes; the loop below then admits only ASCII.
    if (!key.startsWith(prefix) || key.toUtf8().size() > kPublishableKeyLimit)
        return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const bool allowed
            = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace cantomelle
