/*
 * Wraps another auth storage so that a change counts only once a read of the same item confirms
 * it. `store`, `retrieve` and `remove` wait for a turn in one queue, work on the underlying
 * storage, and turn an exception or a mismatch into a flagged `storageUnavailable`. The session
 * and marker checks go through these three and so take no turn of their own; holding one across
 * such a call would leave the queue waiting for itself. `begin` and `end` bracket an operation,
 * and `failed` reports on it as a whole.
 */
#include "account/CheckedAuthStorage.h"

#include "net/AccountError.h"

#include <array>

namespace cantomelle {

namespace {

const QByteArray kPending = QByteArrayLiteral("pending");
const QByteArray kConfirmed = QByteArrayLiteral("confirmed");

[[noreturn]] void unavailable()
{
    throw AccountError(AccountError::Kind::storageUnavailable);
}

} // namespace

CheckedAuthStorage::CheckedAuthStorage(std::shared_ptr<AuthLocalStorage> underlying)
    : m_underlying(std::move(underlying))
{
}

void CheckedAuthStorage::markFailed()
{
    const std::lock_guard lock(m_flagLock);
    m_failed = true;
}

// The flag is set before the throw, so the failure is still known when a caller swallows the
// exception.
void CheckedAuthStorage::fail()
{
    markFailed();
    unavailable();
}

QCoro::Task<void> CheckedAuthStorage::store(QString key, QByteArray value)
{
    // `self` keeps the object alive while the coroutine is suspended. It is declared before
    // `turn`, so the turn is given back while the queue still exists.
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    const SerialQueue::Turn turn = co_await m_roundTrips.take();
    bool same = false;
    try {
        QCoro::Task<void> storing = m_underlying->store(key, value);
        co_await storing;
        QCoro::Task<std::optional<QByteArray>> reading = m_underlying->retrieve(key);
        const std::optional<QByteArray> back = co_await reading;
        same = back && *back == value;
    } catch (...) {
        same = false;
    }
    if (!same)
        fail();
}

QCoro::Task<std::optional<QByteArray>> CheckedAuthStorage::retrieve(QString key)
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    const SerialQueue::Turn turn = co_await m_roundTrips.take();
    std::optional<QByteArray> found;
    bool read = true;
    try {
        QCoro::Task<std::optional<QByteArray>> reading = m_underlying->retrieve(key);
        found = co_await reading;
    } catch (...) {
        read = false;
    }
    // A missing item is a valid answer, not a failure. Only the session item has to decode; the
    // others are handed back as raw bytes.
    if (!read || (key == sessionKey && found && !AuthSessionRecord::fromJson(*found)))
        fail();
    co_return found;
}

QCoro::Task<void> CheckedAuthStorage::remove(QString key)
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    const SerialQueue::Turn turn = co_await m_roundTrips.take();
    bool gone = false;
    try {
        QCoro::Task<void> removing = m_underlying->remove(key);
        co_await removing;
        QCoro::Task<std::optional<QByteArray>> reading = m_underlying->retrieve(key);
        gone = !(co_await reading);
    } catch (...) {
        gone = false;
    }
    if (!gone)
        fail();
}

// Reads the underlying storage directly, because `retrieve` would flag and throw on a session that
// does not decode. Here a read error and undecodable bytes both give none.
QCoro::Task<std::optional<AuthSessionRecord>> CheckedAuthStorage::peekSession()
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    const SerialQueue::Turn turn = co_await m_roundTrips.take();
    std::optional<QByteArray> found;
    try {
        QCoro::Task<std::optional<QByteArray>> reading = m_underlying->retrieve(sessionKey);
        found = co_await reading;
    } catch (...) {
        co_return std::nullopt;
    }
    co_return found ? AuthSessionRecord::fromJson(*found) : std::nullopt;
}

QCoro::Task<void> CheckedAuthStorage::verifiedSession(AuthSessionRecord session)
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    QCoro::Task<std::optional<QByteArray>> reading = retrieve(sessionKey);
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        unavailable();
    const std::optional<AuthSessionRecord> stored = AuthSessionRecord::fromJson(*bytes);
    if (!stored || stored->accessToken != session.accessToken || stored->refreshToken != session.refreshToken
        || stored->user.id != session.user.id)
        unavailable();
    // Even a matching session is refused when an earlier step of the same operation failed.
    if (failed())
        unavailable();
}

QCoro::Task<void> CheckedAuthStorage::checkDeletionMarker()
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    QCoro::Task<std::optional<QByteArray>> reading = retrieve(deletionMarkerKey);
    const std::optional<QByteArray> marker = co_await reading;
    if (!marker)
        co_return;
    // Any bytes but "confirmed" count as unconfirmed, so an unknown marker still blocks.
    throw AccountError(*marker == kConfirmed ? AccountError::Kind::deletedCredentialClearFailed
                                             : AccountError::Kind::deletionUnconfirmed);
}

QCoro::Task<void> CheckedAuthStorage::writeDeletionMarker(std::optional<bool> confirmed)
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    if (!confirmed) {
        QCoro::Task<void> removing = remove(deletionMarkerKey);
        co_await removing;
        co_return;
    }
    QCoro::Task<void> storing = store(deletionMarkerKey, *confirmed ? kConfirmed : kPending);
    co_await storing;
}

QCoro::Task<void> CheckedAuthStorage::checkLocalClear()
{
    const std::shared_ptr<CheckedAuthStorage> self = shared_from_this();
    const std::array<QString, 3> keys { sessionKey, verifierKey, deletionMarkerKey };
    for (const QString& key : keys) {
        QCoro::Task<std::optional<QByteArray>> reading = retrieve(key);
        // A leftover session that does not decode makes `retrieve` itself throw, so it cannot pass
        // for a cleared one.
        if (co_await reading)
            unavailable();
    }
}

// A refused call leaves `m_failed` alone, otherwise it would erase a failure of the operation
// still running.
bool CheckedAuthStorage::begin()
{
    const std::lock_guard lock(m_flagLock);
    if (m_active)
        return false;
    m_active = true;
    m_failed = false;
    return true;
}

// `m_failed` stays as it is, so the result can still be read until the next successful `begin`.
void CheckedAuthStorage::end()
{
    const std::lock_guard lock(m_flagLock);
    m_active = false;
}

bool CheckedAuthStorage::failed() const
{
    const std::lock_guard lock(m_flagLock);
    return m_failed;
}

} // namespace cantomelle
