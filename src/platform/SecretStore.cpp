/*
 * Pairs each keyring failure with its kind and a sentence that says what went wrong.
 */
#include "platform/SecretStore.h"

namespace cantomelle {

SecretStoreError SecretStoreError::unavailable()
{
    return { Kind::unavailable, QStringLiteral("No keyring is running, so nothing can be kept safely.") };
}

SecretStoreError SecretStoreError::locked()
{
    return { Kind::locked, QStringLiteral("The keyring is locked. Unlock it and try again.") };
}

SecretStoreError SecretStoreError::timedOut()
{
    // Shares its kind with `locked()`, so code that branches on the kind treats both alike; only
    // the sentence differs.
    return { Kind::locked, QStringLiteral("The keyring did not answer in time. Unlock it and try again.") };
}

SecretStoreError SecretStoreError::failed()
{
    return { Kind::failed, QStringLiteral("The keyring refused the request.") };
}

} // namespace cantomelle
