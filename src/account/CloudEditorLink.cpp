/*
 * Passes each call on to the provider if it still exists, holding a strong pointer for the length
 * of the call so that it cannot be destroyed halfway. Without a provider, setting a session and
 * clearing the grant do nothing.
 */
#include "account/CloudEditorLink.h"

#include "livecleanup/cloud/CloudEditingError.h"

namespace cantomelle {

CloudEditorLink::CloudEditorLink(std::weak_ptr<CloudEditingProvider> provider) : m_provider(std::move(provider))
{
}

void CloudEditorLink::setSession(std::optional<CloudEditingSession> session)
{
    if (const std::shared_ptr<CloudEditingProvider> provider = m_provider.lock())
        provider->setSession(std::move(session));
}

bool CloudEditorLink::renewSession(std::optional<CloudEditingSession> session)
{
    const std::shared_ptr<CloudEditingProvider> provider = m_provider.lock();
    // False means either that the provider is gone or that it returned false itself.
    return provider && provider->refreshSession(std::move(session));
}

void CloudEditorLink::grantConsent(QUuid accountID, QUuid sessionID, bool includesDictionary)
{
    const std::shared_ptr<CloudEditingProvider> provider = m_provider.lock();
    // A grant must not seem to succeed with nobody to hold it, so this call throws.
    if (!provider)
        throw CloudEditingError(CloudEditingError::Kind::notAuthorized);
    provider->setConsent(accountID, sessionID, includesDictionary);
}

void CloudEditorLink::clearGrant()
{
    if (const std::shared_ptr<CloudEditingProvider> provider = m_provider.lock())
        provider->clearGrant();
}

} // namespace cantomelle
