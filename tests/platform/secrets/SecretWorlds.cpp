/*
 * Supplies the two keyrings that the store contract runs against. The fake world hands out
 * wrappers over one in-memory store, while the libsecret world opens separate stores on a real
 * keyring daemon. That daemon's process id comes from the environment, and stopping and continuing
 * the process makes calls hang and recover.
 */
#include "SecretWorlds.h"

#include "platform/linux/LibsecretStore.h"

#include <QDir>

#include <libsecret/secret.h>

#include <csignal>

namespace cantomelle::test {

namespace {

// Shares the fake's items: a second object over the same keyring.
class SharedFake final : public SecretStore {
public:
    explicit SharedFake(SecretStore& store) : m_store(store) { }
    QCoro::Task<Done> store(SecretItem item, QString label, QByteArray secret, Seconds limit) override
    {
        return m_store.store(std::move(item), std::move(label), std::move(secret), limit);
    }
    QCoro::Task<Found> lookup(SecretItem item, Seconds limit) override
    {
        return m_store.lookup(std::move(item), limit);
    }
    QCoro::Task<Done> remove(SecretItem item, Seconds limit) override { return m_store.remove(std::move(item), limit); }
    QCoro::Task<Done> removeAll(QString service, Seconds limit) override
    {
        return m_store.removeAll(std::move(service), limit);
    }

private:
    // Borrowed from the world that made this object, so the world has to outlive it.
    SecretStore& m_store;
};

} // namespace

std::unique_ptr<SecretStore> FakeSecretWorld::another()
{
    return std::make_unique<SharedFake>(m_store);
}

std::size_t FakeSecretWorld::itemCount(const QString& service, const QString& account) const
{
    return m_store.items().count({ service, account });
}

LibsecretWorld::LibsecretWorld() : m_store(std::make_unique<LibsecretStore>())
{
    // A reason given by the environment wins over the general one for a missing process id.
    if (const QByteArray why = qgetenv("CANTOMELLE_SECRETS_UNAVAILABLE"); !why.isEmpty())
        m_missing = why.toStdString();
    else if (qEnvironmentVariableIsEmpty("CANTOMELLE_SECRETS_DAEMON_PID"))
        m_missing = "not run in scripts/secret-session";
    // This is 0 when the variable is unset or no number, and stall() then does nothing.
    m_daemon = qEnvironmentVariableIntValue("CANTOMELLE_SECRETS_DAEMON_PID");
}

LibsecretWorld::~LibsecretWorld()
{
    // Keeps a test that returned early from leaving the daemon stopped for the tests after it.
    resume();
}

std::unique_ptr<SecretStore> LibsecretWorld::another()
{
    return std::make_unique<LibsecretStore>();
}

std::size_t LibsecretWorld::itemCount(const QString& service, const QString& account) const
{
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    // The table frees its keys and values with g_free, so each must be a copy. The UTF-8
    // temporaries also die at the end of the statement.
    g_hash_table_insert(attributes, g_strdup("service"), g_strdup(service.toUtf8().constData()));
    g_hash_table_insert(attributes, g_strdup("account"), g_strdup(account.toUtf8().constData()));
    GError* error = nullptr;
    // Without SECRET_SEARCH_ALL a single match would come back, and a duplicate would go
    // unnoticed.
    GList* items = secret_service_search_sync(nullptr, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(attributes);
    // A failed search counts as 0, which fails a test that expects one item.
    if (error) {
        g_error_free(error);
        return 0;
    }
    const std::size_t count = g_list_length(items);
    g_list_free_full(items, g_object_unref);
    return count;
}

void LibsecretWorld::stall()
{
    // A process id of 0 would make kill() stop the test's own process group.
    if (m_daemon > 0 && ::kill(m_daemon, SIGSTOP) == 0)
        m_stalled = true;
}

void LibsecretWorld::resume()
{
    if (m_stalled)
        ::kill(m_daemon, SIGCONT);
    m_stalled = false;
}

QString LibsecretWorld::home() const
{
    return QDir::homePath();
}

} // namespace cantomelle::test
