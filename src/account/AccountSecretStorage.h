#pragma once

#include "account/AuthLocalStorage.h"
#include "platform/SecretStore.h"

namespace cantomelle {

// The account's items in the desktop's keyring: one item per key under one service, the
// key as the item's account. Each call is bounded by `callLimit`, long enough for the
// keyring's unlock prompt; running out counts as a failure like any other.
class AccountSecretStorage final : public AuthLocalStorage {
public:
    static constexpr Seconds callLimit { 60.0 };
    static inline const QString label = QStringLiteral("Cantomelle account");

    // `store` outlives this object and every call it starts.
    AccountSecretStorage(SecretStore& store, QString service);

    QCoro::Task<void> store(QString key, QByteArray value) override;
    QCoro::Task<std::optional<QByteArray>> retrieve(QString key) override;
    QCoro::Task<void> remove(QString key) override;
    // Every item of the service, and only those.
    QCoro::Task<void> removeAll();

    const QString& service() const { return m_service; }

private:
    SecretStore& m_store;
    QString m_service;
};

} // namespace cantomelle
