/*
 * Keeps secrets in a map and answers each call through a coroutine that waits if the test is
 * holding, then fails or works on the map. The public methods log the call and copy the scripted
 * failure at once, so failWith during a hold changes only later calls. The coroutines are free
 * functions that share ownership of the map, so a call still waiting does not reach back into the
 * store object.
 */
#include "support/platform/FakeSecretStore.h"

#include "platform/SecretStoreBound.h"

namespace cantomelle::test {

namespace {

QCoro::Task<SecretStore::Done> storeCall(QCoro::Task<void> held, std::optional<SecretStoreError> failed,
    std::shared_ptr<std::map<std::pair<QString, QString>, FakeSecretStore::Kept>> items, SecretItem item, QString label,
    QByteArray secret)
{
    co_await held;
    if (failed)
        co_return failure(*failed);
    (*items)[{ item.service, item.account }] = { std::move(label), std::move(secret) };
    co_return SecretStore::Done();
}

QCoro::Task<SecretStore::Found> lookupCall(QCoro::Task<void> held, std::optional<SecretStoreError> failed,
    std::shared_ptr<std::map<std::pair<QString, QString>, FakeSecretStore::Kept>> items, SecretItem item)
{
    co_await held;
    if (failed)
        co_return failure(*failed);
    // Looked up after the wait, so the answer is what the map holds by then. A missing item is a
    // successful answer with nothing in it, not a failure.
    const auto found = items->find({ item.service, item.account });
    co_return found == items->end() ? std::optional<QByteArray>() : std::optional<QByteArray>(found->second.secret);
}

QCoro::Task<SecretStore::Done> removeCall(QCoro::Task<void> held, std::optional<SecretStoreError> failed,
    std::shared_ptr<std::map<std::pair<QString, QString>, FakeSecretStore::Kept>> items, QString service,
    std::optional<QString> account)
{
    co_await held;
    if (failed)
        co_return failure(*failed);
    // Without an account the whole service goes, with one only that entry: given (a, x), (a, y)
    // and (b, x), removing a leaves (b, x), while removing a with x leaves the other two. Matching
    // nothing still succeeds.
    std::erase_if(*items, [&](const auto& entry) {
        return entry.first.first == service && (!account || entry.first.second == *account);
    });
    co_return SecretStore::Done();
}

} // namespace

QCoro::Task<void> FakeSecretStore::waitIfHeld(std::optional<OneShot<>> held)
{
    if (held)
        co_await *held;
}

std::optional<OneShot<>> FakeSecretStore::turn()
{
    if (!m_holding)
        return std::nullopt;
    m_held.emplace_back();
    // The caller's copy shares its completion with the one kept here, which is how release wakes
    // it.
    return m_held.back();
}

void FakeSecretStore::hold()
{
    m_holding = true;
}

void FakeSecretStore::release()
{
    // Holding ends and the list is emptied before the first waiter wakes, so a call made by a
    // woken waiter goes straight through and leaves the list being walked alone.
    m_holding = false;
    for (const OneShot<>& held : std::exchange(m_held, {}))
        held.complete();
}

std::size_t FakeSecretStore::count(const QString& service) const
{
    std::size_t n = 0;
    for (const auto& [key, kept] : *m_items)
        n += key.first == service ? 1 : 0;
    return n;
}

QCoro::Task<SecretStore::Done> FakeSecretStore::store(SecretItem item, QString label, QByteArray secret, Seconds limit)
{
    // Logged before the item is moved away below, and also for calls that will fail or wait.
    m_calls->append(QStringLiteral("store %1 %2").arg(item.service, item.account));
    QCoro::Task<Done> call
        = storeCall(waitIfHeld(turn()), m_failure, m_items, std::move(item), std::move(label), std::move(secret));
    return secretCallWithin(std::move(call), limit);
}

QCoro::Task<SecretStore::Found> FakeSecretStore::lookup(SecretItem item, Seconds limit)
{
    m_calls->append(QStringLiteral("lookup %1 %2").arg(item.service, item.account));
    QCoro::Task<Found> call = lookupCall(waitIfHeld(turn()), m_failure, m_items, std::move(item));
    return secretCallWithin(std::move(call), limit);
}

QCoro::Task<SecretStore::Done> FakeSecretStore::remove(SecretItem item, Seconds limit)
{
    m_calls->append(QStringLiteral("remove %1 %2").arg(item.service, item.account));
    QCoro::Task<Done> call = removeCall(waitIfHeld(turn()), m_failure, m_items, item.service, item.account);
    return secretCallWithin(std::move(call), limit);
}

QCoro::Task<SecretStore::Done> FakeSecretStore::removeAll(QString service, Seconds limit)
{
    m_calls->append(QStringLiteral("removeAll %1").arg(service));
    QCoro::Task<Done> call = removeCall(waitIfHeld(turn()), m_failure, m_items, std::move(service), std::nullopt);
    return secretCallWithin(std::move(call), limit);
}

} // namespace cantomelle::test
