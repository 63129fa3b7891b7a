/*
 * Builds the speech backup from a key store, an own-key transcriber, an account route and a router
 * over them, then hands the router to the recorder's closures. buildSecrets must come first, since
 * the key store is built over its result, and connectSpeechBackup must come last, or its closures
 * would capture an empty router. The closures refer to the router weakly and so do not keep it
 * alive.
 */
#include "app/CompositionRoot.h"

#include "dictation/RecorderClosures.h"
#include "dictation/backup/OwnKeySpeechBackup.h"
#include "dictation/backup/SpeechBackupKeyStore.h"
#include "dictation/backup/SpeechBackupRouter.h"
#include "dictation/views/SpeechBackupSettings.h"
#include "platform/SecretStore.h"
#include "runtime/Logging.h"
#include "runtime/TaskHandle.h"

namespace cantomelle {

namespace {

// With the store already gone, this finishes without doing anything.
QCoro::Task<void> refreshKeys(std::weak_ptr<SpeechBackupKeyStore> keys)
{
    if (std::shared_ptr<SpeechBackupKeyStore> store = keys.lock()) {
        QCoro::Task<void> refreshing = store->refresh();
        // The strong reference is dropped before the wait, so a slow refresh is not a reason for
        // this coroutine to keep the store alive.
        store.reset();
        co_await refreshing;
    }
}

} // namespace

void CompositionRoot::buildSecrets()
{
    m_backend = m_platform.backend;
    m_secrets = m_platform.makeSecretStore();
}

void CompositionRoot::buildSpeechBackup()
{
    m_backupKeys = std::make_shared<SpeechBackupKeyStore>(*m_secrets, m_backend.speechBackupSecretService);
    if (!m_platform.openAIOrigin)
        qCWarning(lcRecognition(), "Speech backup has no OpenAI origin; the own-key route sends nothing");
    m_ownKeyBackup = std::make_unique<OwnKeySpeechBackup>(
        *m_backupKeys, m_platform.openAIOrigin, HttpExchange(m_platform.httpTrust));
    m_speechBackupAccount = speechBackupAccount();
    // The router's own-key callback holds a plain pointer, so m_ownKeyBackup must outlive the last
    // call through it. A key store that is gone counts as having no saved key.
    m_speechBackup = std::make_shared<SpeechBackupRouter>(
        std::weak_ptr<SpeechBackupAccount>(m_speechBackupAccount), m_defaults,
        [keys = std::weak_ptr<SpeechBackupKeyStore>(m_backupKeys)] {
            const std::shared_ptr<SpeechBackupKeyStore> store = keys.lock();
            return store && store->hasSavedKey();
        },
        [ownKey = m_ownKeyBackup.get()](QByteArray wav, QString locale, QStringList words, CancelToken cancel) {
            return ownKey->transcribe(std::move(wav), std::move(locale), std::move(words), std::move(cancel));
        });
    auto check = [router = std::weak_ptr<SpeechBackupRouter>(m_speechBackup),
                     keys = std::weak_ptr<SpeechBackupKeyStore>(m_backupKeys)] {
        return SpeechBackupRouter::launchCheck(router, refreshKeys(keys));
    };
    // Nothing waits for the launch check, so building goes on at once.
    spawnDetached(std::move(check));
}

void CompositionRoot::connectSpeechBackup(RecorderClosures& closures)
{
    const std::weak_ptr<SpeechBackupRouter> router = m_speechBackup;
    closures.speechBackup = [router](QByteArray wav, QString locale, QStringList hints, CancelToken cancel) {
        const std::shared_ptr<SpeechBackupRouter> target = router.lock();
        // A dictation that ends after the router is gone gets an ordinary failure to handle.
        if (!target)
            return SpeechBackupRouter::failed(SpeechBackupError::Kind::unavailable);
        return target->transcribe(std::move(wav), std::move(locale), std::move(hints), std::move(cancel));
    };
    closures.speechBackupRouteReady = [router] {
        const std::shared_ptr<SpeechBackupRouter> target = router.lock();
        return target && target->isReady();
    };
}

QWidget* CompositionRoot::makeSpeechBackupSettings(QWidget* parent)
{
    return new SpeechBackupSettings(m_defaults, *m_speechBackup, *m_ownKeyBackup, m_speechBackupAccount, parent);
}

} // namespace cantomelle
