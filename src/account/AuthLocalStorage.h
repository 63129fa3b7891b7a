#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

// Where the auth client keeps its session and its code verifier, by key. Every failure is
// thrown as AccountError `storageUnavailable`. Main thread.
class AuthLocalStorage {
public:
    virtual ~AuthLocalStorage() = default;

    virtual QCoro::Task<void> store(QString key, QByteArray value) = 0;
    // Nothing when no item has the key.
    virtual QCoro::Task<std::optional<QByteArray>> retrieve(QString key) = 0;
    // A missing item counts as removed.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace cantomelle
