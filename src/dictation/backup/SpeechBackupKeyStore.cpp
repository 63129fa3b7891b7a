/*
 * Checks the form of a key and reads, writes and removes it in the secret store. Each call that
 * gets an answer from the store updates the shared flag behind hasSavedKey(); a failed call leaves
 * the flag as it was.
 */
#include "dictation/backup/SpeechBackupKeyStore.h"

namespace cantomelle {

namespace {

bool keyCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

} // namespace

SpeechBackupKeyStore::SpeechBackupKeyStore(SecretStore& store, QString service)
    : m_store(store), m_service(std::move(service))
{
}

std::optional<QString> SpeechBackupKeyStore::validatedKey(const QString& text)
{
    const QString key = text.trimmed();
    if (!key.startsWith(QStringLiteral("sk-")))
        return std::nullopt;
    // With the three characters of "sk-", 17 more are the fewest that pass.
    const qsizetype bytes = key.toUtf8().size();
    if (bytes < 20 || bytes > 300)
        return std::nullopt;
    for (const QChar c : key) {
        if (!keyCharacter(c))
            return std::nullopt;
    }
    return key;
}

QCoro::Task<void> SpeechBackupKeyStore::refresh()
{
    (void)co_await savedKey();
}

QCoro::Task<std::optional<QString>> SpeechBackupKeyStore::savedKey()
{
    // The flag's pointer is copied before the wait, so that nothing after it touches a member of
    // this object.
    std::shared_ptr<bool> present = m_present;
    QCoro::Task<SecretStore::Found> looking = m_store.lookup(item(), callLimit);
    const SecretStore::Found found = co_await looking;
    // A failed lookup says nothing about the item, so the flag keeps its last answer.
    if (!found)
        co_return std::nullopt;
    *present = found->has_value();
    if (!found->has_value())
        co_return std::nullopt;
    // An item with malformed content gives none here although the flag now says that one is
    // present.
    co_return validatedKey(QString::fromUtf8(**found));
}

QCoro::Task<bool> SpeechBackupKeyStore::saveKey(QString text)
{
    const std::optional<QString> key = validatedKey(text);
    if (!key)
        co_return false;
    // The text was checked first, so a malformed one never replaces the stored item.
    std::shared_ptr<bool> present = m_present;
    QCoro::Task<SecretStore::Done> storing = m_store.store(item(), label, key->toUtf8(), callLimit);
    const SecretStore::Done stored = co_await storing;
    if (stored)
        *present = true;
    co_return stored.ok();
}

QCoro::Task<bool> SpeechBackupKeyStore::removeKey()
{
    std::shared_ptr<bool> present = m_present;
    QCoro::Task<SecretStore::Done> removing = m_store.remove(item(), callLimit);
    const SecretStore::Done removed = co_await removing;
    if (removed)
        *present = false;
    co_return removed.ok();
}

} // namespace cantomelle
