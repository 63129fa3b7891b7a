#include "app/CompositionRoot.h"

#include "livecleanup/cloud/CloudEditingProvider.h"

namespace cantomelle {

void CompositionRoot::buildCloudProvider()
{
    // Without a backend the transports have no endpoint and refuse every request; no session
    // exists until the account gives one, so nothing is sent at launch.
    const HttpExchange exchange(m_platform.httpTrust);
    m_cloudProvider = std::make_shared<CloudEditingProvider>(
        CloudTransport::bounded(exchange, CloudExchangeSettings::cleanup(m_backend.baseUrl)),
        CloudTransport::bounded(exchange, CloudExchangeSettings::gate(m_backend.baseUrl)),
        NotesAIOffMemory::overDefaults(m_defaults));
}

} // namespace cantomelle
