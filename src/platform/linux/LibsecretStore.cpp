/*
 * Reads, writes and deletes keyring secrets through libsecret's blocking calls without blocking
 * the coroutine that asks. Each operation packs its arguments into a closure, and `bounded` runs
 * it on the store's shared queue and waits no longer than the limit. Inside the closure a
 * GErrorOwner catches the GError, which `secretStoreErrorFor` turns into the store's own error
 * kinds. The cancellable is shared by both sides: the coroutine cancels it, the blocking call
 * watches it.
 */
#include "platform/linux/LibsecretStore.h"

#include "platform/SecretStoreBound.h"
#include "platform/linux/GObjectPtr.h"

#include <libsecret/secret.h>

namespace cantomelle {

namespace {

const SecretSchema* schema()
{
    // The schema name is matched along with the attributes, so changing it or an attribute name
    // hides items already stored. The entry with the null name ends the list.
    static const SecretSchema cantomelle = { "org.cantomelle.Secret", SECRET_SCHEMA_NONE,
        { { "service", SECRET_SCHEMA_ATTRIBUTE_STRING }, { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SecretSchemaAttributeType(0) } } };
    return &cantomelle;
}

// Frees the GError when the closure returns, so `done` has to read it by reference before that; a
// copy would free it twice. It starts null because GLib expects an empty slot to write to.
struct GErrorOwner {
    GError* error = nullptr;
    ~GErrorOwner()
    {
        if (error)
            g_error_free(error);
    }
};

using Cancellable = std::shared_ptr<GCancellable>;

Cancellable newCancellable()
{
    // Adopts the reference that g_cancellable_new returns; the coroutine and the closure then
    // share it, and whichever ends last releases it.
    return shareObject(adoptObject(g_cancellable_new()));
}

// Runs `call` on the queue within `limit`; once the answer is in (or the limit passed) the
// cancellable ends whatever still waits on the service.
template <class T, class Call>
QCoro::Task<Result<T, SecretStoreError>> bounded(
    std::shared_ptr<SerialQueue> queue, Cancellable cancellable, Seconds limit, Call call)
{
    QCoro::Task<Result<T, SecretStoreError>> running = queue->run(std::move(call));
    QCoro::Task<Result<T, SecretStoreError>> within = secretCallWithin(std::move(running), limit);
    Result<T, SecretStoreError> answer = co_await within;
    // After a timeout the worker may still sit in the blocking call, holding up later ones on the
    // same queue; cancelling makes it return. After an answer in time this changes nothing.
    g_cancellable_cancel(cancellable.get());
    co_return answer;
}

SecretStore::Done done(gboolean ok, const GErrorOwner& failed)
{
    if (failed.error)
        return failure(secretStoreErrorFor(failed.error));
    // A call that fails without an error is a prompt the user dismissed.
    if (!ok)
        return failure(SecretStoreError::locked());
    return {};
}

} // namespace

SecretStoreError secretStoreErrorFor(const GError* error)
{
    // Error codes are plain integers that repeat between domains, so the domain is compared before
    // any code.
    if (!error)
        return SecretStoreError::failed();
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return SecretStoreError::unavailable();
        // The default collection is not there until a keyring is unlocked.
        case G_DBUS_ERROR_UNKNOWN_OBJECT:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
            return SecretStoreError::locked();
        default:
            return SecretStoreError::failed();
        }
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        // The cancellable is cancelled only once `bounded` has stopped waiting, so a cancelled
        // call counts as one that ran out of time.
        case G_IO_ERROR_CANCELLED:
        case G_IO_ERROR_TIMED_OUT:
            return SecretStoreError::timedOut();
        case G_IO_ERROR_NOT_FOUND:
        case G_IO_ERROR_CONNECTION_REFUSED:
            return SecretStoreError::unavailable();
        default:
            return SecretStoreError::failed();
        }
    }
    if (error->domain == SECRET_ERROR
        && (error->code == SECRET_ERROR_IS_LOCKED || error->code == SECRET_ERROR_NO_SUCH_OBJECT))
        return SecretStoreError::locked();
    return SecretStoreError::failed();
}

LibsecretStore::LibsecretStore() : m_queue(std::make_shared<SerialQueue>())
{
}

QCoro::Task<SecretStore::Done> LibsecretStore::store(SecretItem item, QString label, QByteArray secret, Seconds limit)
{
    const Cancellable cancellable = newCancellable();
    // The closure owns all it uses, since it runs on the worker and may outlast the wait of its
    // caller.
    auto call = [cancellable, item = std::move(item), label = label.toUtf8(), secret = std::move(secret)]() -> Done {
        // The explicit size keeps secrets that contain zero bytes whole.
        SecretValue* value = secret_value_new(secret.constData(), secret.size(), "application/octet-stream");
        GErrorOwner failed;
        // The toUtf8() temporaries live until the end of this statement, which is long enough
        // because the call is synchronous. The null ends the attribute list.
        const gboolean ok = secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
            value, cancellable.get(), &failed.error, "service", item.service.toUtf8().constData(), "account",
            item.account.toUtf8().constData(), nullptr);
        secret_value_unref(value);
        return done(ok, failed);
    };
    return bounded<void>(m_queue, cancellable, limit, std::move(call));
}

QCoro::Task<SecretStore::Found> LibsecretStore::lookup(SecretItem item, Seconds limit)
{
    const Cancellable cancellable = newCancellable();
    auto call = [cancellable, item = std::move(item)]() -> Found {
        GErrorOwner failed;
        SecretValue* value = secret_password_lookup_binary_sync(schema(), cancellable.get(), &failed.error, "service",
            item.service.toUtf8().constData(), "account", item.account.toUtf8().constData(), nullptr);
        // A null value alone is ambiguous, so the error is checked first; null without an error
        // means no item matched, which is a successful, empty answer.
        if (failed.error)
            return failure(secretStoreErrorFor(failed.error));
        if (!value)
            return std::optional<QByteArray>();
        gsize size = 0;
        const gchar* bytes = secret_value_get(value, &size);
        // Copies the bytes, which belong to `value` and may go with the unref below.
        QByteArray secret(bytes, qsizetype(size));
        secret_value_unref(value);
        return std::optional<QByteArray>(std::move(secret));
    };
    return bounded<std::optional<QByteArray>>(m_queue, cancellable, limit, std::move(call));
}

QCoro::Task<SecretStore::Done> LibsecretStore::remove(SecretItem item, Seconds limit)
{
    const Cancellable cancellable = newCancellable();
    auto call = [cancellable, item = std::move(item)]() -> Done {
        GErrorOwner failed;
        // The returned flag is dropped and `done` gets true: false without an error means that
        // nothing matched, so removing an absent item succeeds instead of being reported as
        // locked.
        secret_password_clear_sync(schema(), cancellable.get(), &failed.error, "service",
            item.service.toUtf8().constData(), "account", item.account.toUtf8().constData(), nullptr);
        return done(true, failed);
    };
    return bounded<void>(m_queue, cancellable, limit, std::move(call));
}

QCoro::Task<SecretStore::Done> LibsecretStore::removeAll(QString service, Seconds limit)
{
    const Cancellable cancellable = newCancellable();
    auto call = [cancellable, service = std::move(service)]() -> Done {
        GErrorOwner failed;
        // With `account` left out, the match covers items of any account under this service.
        secret_password_clear_sync(
            schema(), cancellable.get(), &failed.error, "service", service.toUtf8().constData(), nullptr);
        return done(true, failed);
    };
    return bounded<void>(m_queue, cancellable, limit, std::move(call));
}

} // namespace cantomelle
