/*
 * Stores the account's secrets in a SecretStore, each under the pair of service and key, and turns
 * a failed store call into AccountError storageUnavailable. The members add the service name and
 * hand the work to free coroutines that apply the label and the time limit.
 */
#include "account/AccountSecretStorage.h"

#include "net/AccountError.h"

namespace cantomelle {

namespace {

void throwUnlessDone(const SecretStore::Done& done)
{
    if (!done)
        throw AccountError(AccountError::Kind::storageUnavailable);
}

QCoro::Task<void> storeIn(SecretStore& secrets, SecretItem item, QByteArray value)
{
    QCoro::Task<SecretStore::Done> storing = secrets.store(
        std::move(item), AccountSecretStorage::label, std::move(value), AccountSecretStorage::callLimit);
    throwUnlessDone(co_await storing);
}

QCoro::Task<std::optional<QByteArray>> lookupIn(SecretStore& secrets, SecretItem item)
{
    QCoro::Task<SecretStore::Found> looking = secrets.lookup(std::move(item), AccountSecretStorage::callLimit);
    SecretStore::Found found = co_await looking;
    // A failed lookup throws instead of returning nullopt, so callers do not mistake an
    // unreachable keyring for a missing item.
    if (!found)
        throw AccountError(AccountError::Kind::storageUnavailable);
    co_return std::move(*found);
}

QCoro::Task<void> removeFrom(SecretStore& secrets, SecretItem item)
{
    QCoro::Task<SecretStore::Done> removing = secrets.remove(std::move(item), AccountSecretStorage::callLimit);
    throwUnlessDone(co_await removing);
}

QCoro::Task<void> removeAllOf(SecretStore& secrets, QString service)
{
    QCoro::Task<SecretStore::Done> removing = secrets.removeAll(std::move(service), AccountSecretStorage::callLimit);
    throwUnlessDone(co_await removing);
}

} // namespace

AccountSecretStorage::AccountSecretStorage(SecretStore& store, QString service)
    : m_store(store), m_service(std::move(service))
{
}

QCoro::Task<void> AccountSecretStorage::store(QString key, QByteArray value)
{
    // The coroutine takes its item and value by copy or move and refers only to the store, so a
    // running call needs the store to stay alive but not this object.
    return storeIn(m_store, { m_service, std::move(key) }, std::move(value));
}

QCoro::Task<std::optional<QByteArray>> AccountSecretStorage::retrieve(QString key)
{
    return lookupIn(m_store, { m_service, std::move(key) });
}

QCoro::Task<void> AccountSecretStorage::remove(QString key)
{
    return removeFrom(m_store, { m_service, std::move(key) });
}

QCoro::Task<void> AccountSecretStorage::removeAll()
{
    // The name is copied, not moved, because later calls still need it.
    return removeAllOf(m_store, m_service);
}

} // namespace cantomelle
