/*
 * Puts a check of the sign-in on both sides of each transport call: verify, send, verify again.
 * The members only pass copies to the free coroutines, which do the work. What is sent carries the
 * session the first check returned, not `m_identity`, which the calls do not read. An exception
 * from the transport goes straight to the caller, without the second check.
 */
#include "dictation/backup/AccountSpeechBackupClient.h"

#include "dictation/backup/AccountSpeechBackupError.h"

namespace cantomelle {

namespace {

// Turns an ended sign-in into an exception, so callers can count on a session. `verified` is taken
// by value, which keeps the callable alive in this frame while its task runs.
QCoro::Task<SpeechBackupSession> verifiedOrThrow(AccountSpeechBackupClient::VerifiedSession verified)
{
    QCoro::Task<std::optional<SpeechBackupSession>> asking = verified();
    const std::optional<SpeechBackupSession> session = co_await asking;
    if (!session)
        throw SpeechBackupSessionInvalid {};
    co_return *session;
}

// The calls hold copies of what they use, so a client may go before its call ends.
QCoro::Task<void> consentOf(AccountSpeechBackupTransport transport, AccountSpeechBackupClient::VerifiedSession verified,
    bool enabled, CancelToken cancel)
{
    QCoro::Task<SpeechBackupSession> before = verifiedOrThrow(verified);
    const SpeechBackupSession session = co_await before;
    QCoro::Task<void> sending = transport.setConsent(session, enabled, cancel);
    co_await sending;
    // Just whether this throws matters. The consent has been sent by now, and a failure here does
    // not take it back.
    QCoro::Task<SpeechBackupSession> after = verifiedOrThrow(verified);
    (void)co_await after;
}

QCoro::Task<QString> transcriptOf(AccountSpeechBackupTransport transport,
    AccountSpeechBackupClient::VerifiedSession verified, QByteArray wav, std::optional<QString> language,
    CancelToken cancel)
{
    QCoro::Task<SpeechBackupSession> before = verifiedOrThrow(verified);
    const SpeechBackupSession session = co_await before;
    QCoro::Task<QString> sending = transport.transcribe(session, std::move(wav), std::move(language), cancel);
    QString text = co_await sending;
    // Words already received are given up when the sign-in has ended meanwhile.
    QCoro::Task<SpeechBackupSession> after = verifiedOrThrow(verified);
    (void)co_await after;
    co_return text;
}

} // namespace

AccountSpeechBackupClient::AccountSpeechBackupClient(
    AccountSpeechBackupTransport transport, SpeechBackupSession identity, VerifiedSession verified)
    : m_transport(std::move(transport)), m_identity(std::move(identity)), m_verified(std::move(verified))
{
}

QCoro::Task<void> AccountSpeechBackupClient::setConsent(bool enabled, CancelToken cancel) const
{
    return consentOf(m_transport, m_verified, enabled, std::move(cancel));
}

QCoro::Task<QString> AccountSpeechBackupClient::transcribe(
    QByteArray wav, std::optional<QString> language, CancelToken cancel) const
{
    return transcriptOf(m_transport, m_verified, std::move(wav), std::move(language), std::move(cancel));
}

} // namespace cantomelle
