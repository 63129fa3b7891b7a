#pragma once

#include "platform/SecretStore.h"
#include "runtime/SerialQueue.h"

#include <glib.h>

#include <memory>

namespace cantomelle {

// What a failed libsecret call means to the caller.
SecretStoreError secretStoreErrorFor(const GError* error);

// The keyring through the Secret Service: items of the schema "org.cantomelle.Secret" with the
// attributes `service` and `account`, stored in the default collection. Every libsecret call
// runs on one worker, one at a time, with a cancellable that the caller's limit cancels.
class LibsecretStore final : public SecretStore {
public:
    LibsecretStore();

    QCoro::Task<Done> store(SecretItem item, QString label, QByteArray secret, Seconds limit) override;
    QCoro::Task<Found> lookup(SecretItem item, Seconds limit) override;
    QCoro::Task<Done> remove(SecretItem item, Seconds limit) override;
    QCoro::Task<Done> removeAll(QString service, Seconds limit) override;

private:
    std::shared_ptr<SerialQueue> m_queue;
};

} // namespace cantomelle
