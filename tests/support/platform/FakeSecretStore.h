#pragma once

#include "platform/SecretStore.h"
#include "runtime/OneShot.h"

#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle::test {

// A keyring in memory: scripted failures, answers held until the test lets them go, and a
// log of the calls (never of the bytes).
class FakeSecretStore final : public SecretStore {
public:
    struct Kept {
        QString label;
        QByteArray secret;
    };

    QCoro::Task<Done> store(SecretItem item, QString label, QByteArray secret, Seconds limit) override;
    QCoro::Task<Found> lookup(SecretItem item, Seconds limit) override;
    QCoro::Task<Done> remove(SecretItem item, Seconds limit) override;
    QCoro::Task<Done> removeAll(QString service, Seconds limit) override;

    // Every call fails with `error` until cleared with nothing.
    void failWith(std::optional<SecretStoreError> error) { m_failure = std::move(error); }
    // Calls wait until `release`.
    void hold();
    void release();

    std::size_t count(const QString& service) const;
    const std::map<std::pair<QString, QString>, Kept>& items() const { return *m_items; }
    const QStringList& calls() const { return *m_calls; }

private:
    using Items = std::map<std::pair<QString, QString>, Kept>;

    // Nothing to wait for unless the test holds the answers.
    std::optional<OneShot<>> turn();
    static QCoro::Task<void> waitIfHeld(std::optional<OneShot<>> held);

    std::shared_ptr<Items> m_items = std::make_shared<Items>();
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
    std::optional<SecretStoreError> m_failure;
    bool m_holding = false;
    std::vector<OneShot<>> m_held;
};

} // namespace cantomelle::test
