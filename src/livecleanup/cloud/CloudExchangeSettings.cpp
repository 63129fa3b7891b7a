/*
 * Builds the settings for the cleanup and gate functions from one base URL, with shorter times for
 * the gate than for cleanup.
 */
#include "livecleanup/cloud/CloudExchangeSettings.h"

#include "net/BackendEndpoint.h"

namespace cantomelle {

namespace {

QUrl functionUrl(const std::optional<QUrl>& baseUrl, const QString& name)
{
    // A missing or invalid base gives an empty URL instead of an error, so the settings can still
    // be made.
    if (!baseUrl || !baseUrl->isValid())
        return {};
    return backendEndpoint(*baseUrl, QStringLiteral("/functions/v1/") + name);
}

} // namespace

CloudExchangeSettings CloudExchangeSettings::cleanup(const std::optional<QUrl>& baseUrl)
{
    return { functionUrl(baseUrl, QStringLiteral("cleanup-dictation")), Seconds(10.0), Seconds(15.0),
        cleanupReplyLimit };
}

CloudExchangeSettings CloudExchangeSettings::gate(const std::optional<QUrl>& baseUrl)
{
    return { functionUrl(baseUrl, QStringLiteral("dictation-gate")), Seconds(3.0), Seconds(4.0), gateReplyLimit };
}

} // namespace cantomelle
