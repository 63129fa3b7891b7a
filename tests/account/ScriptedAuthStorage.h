#pragma once

#include "account/AuthLocalStorage.h"

#include <QSet>
#include <QStringList>

#include <map>

namespace cantomelle::test {

// Account storage in memory whose faults a test scripts per key: a failing call, a read
// that gives other bytes than were written, an item that survives its removal.
class ScriptedAuthStorage final : public AuthLocalStorage {
public:
    QCoro::Task<void> store(QString key, QByteArray value) override;
    QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    QCoro::Task<void> remove(QString key) override;
    // The clear of every item, sparing those that survive removal.
    QCoro::Task<void> removeAll();

    std::map<QString, QByteArray> items;
    QSet<QString> failingStores;
    QSet<QString> failingReads;
    QSet<QString> failingRemovals;
    // What a read of the key gives after a write, whatever was written.
    std::map<QString, QByteArray> readsBackAs;
    QSet<QString> survivesRemoval;
    // "store key", "retrieve key", "remove key", in order.
    QStringList calls;
};

} // namespace cantomelle::test
