#pragma once

#include "platform/SecretStore.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace cantomelle {

// The user's OpenAI key in the keyring, one item that a save replaces. Whether a key is kept
// is asked at every dictation start, so it is answered from what the last keyring call found;
// the main thread never waits on the keyring. Main thread; every call lets the store go first.
class SpeechBackupKeyStore final {
public:
    static inline const QString account = QStringLiteral("openai");
    static inline const QString label = QStringLiteral("Cantomelle speech backup (OpenAI)");
    static constexpr Seconds callLimit { 10.0 };

    SpeechBackupKeyStore(SecretStore& store, QString service);

    // The trimmed key when the text has an OpenAI secret key's form: "sk-", then ASCII
    // letters, digits, "-" and "_", 20 to 300 bytes in all.
    static std::optional<QString> validatedKey(const QString& text);

    // An item was found by the last call (its content is not judged).
    bool hasSavedKey() const { return *m_present; }
    // Asks the keyring whether an item is kept.
    QCoro::Task<void> refresh();
    // The kept key when it exists and has the key's form.
    QCoro::Task<std::optional<QString>> savedKey();
    // False, keeping what was there, for a text without the key's form or a refusing keyring.
    QCoro::Task<bool> saveKey(QString text);
    // False when the keyring did not confirm the removal; the key may still be kept.
    QCoro::Task<bool> removeKey();

private:
    SecretItem item() const { return { m_service, account }; }

    SecretStore& m_store;
    QString m_service;
    // Shared with the calls, which may answer after this store is gone.
    std::shared_ptr<bool> m_present = std::make_shared<bool>(false);
};

} // namespace cantomelle
