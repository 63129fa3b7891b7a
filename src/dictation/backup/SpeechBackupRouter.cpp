/*
 * Sends a recording over the own-key or the account route, as the settings say, and reports the
 * account route's failures as SpeechBackupError. The account is held weakly and locked just long
 * enough to start a call, so a pending request does not keep it alive. The local consent flag is
 * shared by isReady(), which reads it, and by the consent and transcription calls, which change
 * it.
 */
#include "dictation/backup/SpeechBackupRouter.h"

#include "dictation/backup/AccountSpeechBackupError.h"
#include "dictation/backup/SpeechBackupError.h"
#include "runtime/LocaleNames.h"
#include "runtime/Logging.h"
#include "runtime/UserDefaults.h"

namespace cantomelle {

namespace {

using Kind = SpeechBackupError::Kind;
using AccountKind = AccountSpeechBackupError::Kind;

const QString kSignInFirst = QStringLiteral("Sign in under Account first.");
const QString kCouldNotAllow = QStringLiteral("Couldn’t turn it on. Check your connection and try again.");
const QString kStoppedHere = QStringLiteral(
    "Stopped on this computer. The server didn’t confirm it yet, so press Stop again when you’re online.");

// `consentChanged` has no counterpart among the backup's kinds and ends as `unavailable`. The
// account's `limited` becomes `dailyLimit`, because `limited` has a text about the user's own
// OpenAI key.
Kind backupKindFor(AccountKind kind)
{
    switch (kind) {
    case AccountKind::signInRequired:
        return Kind::signInRequired;
    case AccountKind::consentRequired:
        return Kind::consentRequired;
    case AccountKind::limited:
        return Kind::dailyLimit;
    case AccountKind::tooLong:
        return Kind::tooLong;
    case AccountKind::noSpeech:
        return Kind::noSpeech;
    case AccountKind::consentChanged:
    case AccountKind::unavailable:
        return Kind::unavailable;
    }
    return Kind::unavailable;
}

// A free coroutine that takes what it needs by value, so it can go on after the router is gone.
// `defaults` is a plain pointer and must outlive the call.
QCoro::Task<QString> accountTranscript(std::weak_ptr<SpeechBackupAccount> weakAccount, UserDefaults* defaults,
    QByteArray wav, QString locale, CancelToken cancel)
{
    std::shared_ptr<SpeechBackupAccount> account = weakAccount.lock();
    if (!account)
        throw SpeechBackupError(Kind::signInRequired);
    QCoro::Task<std::optional<AccountSpeechBackupClient>> asking = account->speechBackupClient();
    // Dropped before the wait, so that signing out or closing can destroy the account meanwhile.
    account.reset();
    const std::optional<AccountSpeechBackupClient> client = co_await asking;
    // Getting the client may take a while; a cancel in that time stops the recording from being
    // sent.
    cancel.throwIfCancelled();
    if (!client)
        throw SpeechBackupError(Kind::signInRequired);
    try {
        QCoro::Task<QString> sending
            = client->transcribe(std::move(wav), SpeechBackupRouter::accountLanguage(locale), cancel);
        co_return co_await sending;
    } catch (const Cancelled&) {
        // Passed on as it is, or the handlers below would report a cancel as a failure.
        throw;
    } catch (const AccountSpeechBackupError& error) {
        // The server no longer has the consent, so the local flag follows. isReady() is then false
        // on this route until the user allows it again.
        if (error.kind() == AccountKind::consentRequired)
            defaults->setBoolean(SpeechBackupRouter::accountAllowedKey, false);
        throw SpeechBackupError(backupKindFor(error.kind()));
    } catch (...) {
        throw SpeechBackupError(Kind::signInRequired);
    }
}

QCoro::Task<std::optional<QString>> changeConsent(
    std::weak_ptr<SpeechBackupAccount> weakAccount, UserDefaults* defaults, bool allowed)
{
    // Stopping takes effect here at once, before any wait and whatever the server answers.
    // Allowing sets the flag further down, once the server has confirmed it.
    if (!allowed)
        defaults->setBoolean(SpeechBackupRouter::accountAllowedKey, false);
    std::shared_ptr<SpeechBackupAccount> account = weakAccount.lock();
    // Without an account a stop is already complete on this computer and needs no note, while an
    // allow cannot go on.
    if (!account)
        co_return allowed ? std::optional(kSignInFirst) : std::nullopt;
    QCoro::Task<std::optional<AccountSpeechBackupClient>> asking = account->speechBackupClient();
    account.reset();
    const std::optional<AccountSpeechBackupClient> client = co_await asking;
    if (!client)
        co_return allowed ? std::optional(kSignInFirst) : std::nullopt;
    bool confirmed = true;
    try {
        QCoro::Task<void> sending = client->setConsent(allowed);
        co_await sending;
    } catch (...) {
        confirmed = false;
    }
    if (allowed && confirmed)
        defaults->setBoolean(SpeechBackupRouter::accountAllowedKey, true);
    if (confirmed)
        co_return std::nullopt;
    co_return allowed ? kCouldNotAllow : kStoppedHere;
}

} // namespace

SpeechBackupRouter::SpeechBackupRouter(
    std::weak_ptr<SpeechBackupAccount> account, UserDefaults& defaults, HasKey hasKey, OwnKey ownKey)
    : m_account(std::move(account)), m_defaults(defaults), m_hasKey(std::move(hasKey)), m_ownKey(std::move(ownKey))
{
}

bool SpeechBackupRouter::usesOwnKey() const
{
    // An unset or unknown value also means the own key.
    return m_defaults.string(routeKey).valueOr(QString()) != accountRoute;
}

bool SpeechBackupRouter::isReady() const
{
    if (usesOwnKey())
        return m_hasKey && m_hasKey();
    const std::shared_ptr<SpeechBackupAccount> account = m_account.lock();
    if (!account || !account->hasTransport() || !account->signedIn())
        return false;
    // An unset consent counts as not given.
    return m_defaults.boolean(accountAllowedKey).valueOr(false);
}

QCoro::Task<QString> SpeechBackupRouter::failed(Kind kind)
{
    throw SpeechBackupError(kind);
    // Never reached, but it makes this function a coroutine. The throw is therefore kept in the
    // task and comes out at the co_await, not at the call.
    co_return QString();
}

std::optional<QString> SpeechBackupRouter::accountLanguage(const QString& locale)
{
    const QString language = localeLanguageCode(locale).toLower();
    // "EN" was lowered to "en" and passes; a three-letter code such as "yue" gives none.
    if (language.size() != 2)
        return std::nullopt;
    for (const QChar c : language) {
        if (c < u'a' || c > u'z')
            return std::nullopt;
    }
    return language;
}

QCoro::Task<QString> SpeechBackupRouter::transcribe(
    QByteArray wav, QString locale, QStringList words, CancelToken cancel) const
{
    // Not a coroutine itself: it hands back the task of the chosen route, so the route is fixed at
    // the call and a later change of the setting does not move a running transcription.
    if (usesOwnKey()) {
        if (!m_ownKey)
            return failed(Kind::keyMissing);
        return m_ownKey(std::move(wav), std::move(locale), std::move(words), std::move(cancel));
    }
    // `words` is left out on purpose: the settings tell the user that the Dictionary words stay on
    // this computer on this route.
    return accountTranscript(m_account, &m_defaults, std::move(wav), std::move(locale), std::move(cancel));
}

QCoro::Task<std::optional<QString>> SpeechBackupRouter::setAccountAllowed(bool allowed) const
{
    return changeConsent(m_account, &m_defaults, allowed);
}

QCoro::Task<void> SpeechBackupRouter::launchCheck(std::weak_ptr<SpeechBackupRouter> router, QCoro::Task<void> before)
{
    co_await before;
    std::shared_ptr<SpeechBackupRouter> self = router.lock();
    if (!self)
        co_return;
    if (std::shared_ptr<SpeechBackupAccount> account = self->m_account.lock()) {
        QCoro::Task<void> restoring = account->restoreSession();
        // Both strong pointers are let go before the wait, so restoring a session keeps neither
        // object alive. The router is then locked again, as it may have gone meanwhile.
        account.reset();
        self.reset();
        co_await restoring;
        self = router.lock();
        if (!self)
            co_return;
    }
    // Logged after the restore, because isReady() on the account route depends on being signed in.
    qCInfo(lcRecognition(), "Speech backup at launch ready=%s route=%s", self->isReady() ? "true" : "false",
        qUtf8Printable(self->routeWord()));
}

} // namespace cantomelle
