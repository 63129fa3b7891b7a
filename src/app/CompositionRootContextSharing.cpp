/*
 * Gives out the sharing action only when a transport and an account session exist; the action
 * holds the session weakly and locks it per call.
 */
#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "context/ContextSharingClient.h"

namespace cantomelle {

PersonalContextSharingModel::Source CompositionRoot::contextSharing() const
{
    if (!m_contextShareTransport || !m_account->session())
        return {};
    return [session = std::weak_ptr(m_account->session()), transport = *m_contextShareTransport] {
        return contextSharingPerform(session.lock(), transport);
    };
}

} // namespace cantomelle
