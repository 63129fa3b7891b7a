#pragma once

#include "runtime/Clock.h"
#include "runtime/Result.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

struct SecretStoreError {
    // `unavailable`: no keyring service runs; `locked`: the keyring stayed locked (a prompt
    // was refused or nothing answered in time); `failed`: it refused otherwise.
    enum class Kind { unavailable, locked, failed };

    Kind kind = Kind::failed;
    QString sentence;

    static SecretStoreError unavailable();
    static SecretStoreError locked();
    static SecretStoreError timedOut();
    static SecretStoreError failed();
};

// One secret: the bytes kept under a service and an account.
struct SecretItem {
    QString service;
    QString account;
};

// The user's keyring. Every call answers on the main thread within the limit the caller
// gives, and never blocks it; the bytes never reach a file or a log of ours.
class SecretStore {
public:
    using Done = Result<void, SecretStoreError>;
    using Found = Result<std::optional<QByteArray>, SecretStoreError>;

    virtual ~SecretStore() = default;

    // Replaces the item of the same service and account; `label` is what keyring tools show.
    virtual QCoro::Task<Done> store(SecretItem item, QString label, QByteArray secret, Seconds limit) = 0;
    // Nothing when there is no such item.
    virtual QCoro::Task<Found> lookup(SecretItem item, Seconds limit) = 0;
    // A missing item counts as removed.
    virtual QCoro::Task<Done> remove(SecretItem item, Seconds limit) = 0;
    // Every item of the service.
    virtual QCoro::Task<Done> removeAll(QString service, Seconds limit) = 0;
};

} // namespace cantomelle
