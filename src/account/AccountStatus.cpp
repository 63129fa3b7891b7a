/*
 * Turns an account state, a set of flags and the current time into a title, a detail text and two
 * banner flags. The banners are decided first, because the choice of texts reads them. The texts
 * then follow a fixed precedence in which the first match wins: deletion, then the banners, then
 * the plain state. Nothing is kept between calls, so equal inputs give an equal result.
 */
#include "account/AccountStatus.h"

namespace cantomelle {

namespace {

using Error = AccountError::Kind;
using Kind = AccountState::Kind;

struct Texts {
    QString title;
    QString detail;
};

// The kind has to be checked as well as the error: a state that has not failed still holds the
// default error `unavailable`, so `working` would otherwise match it.
bool failedWith(const AccountState& state, Error error)
{
    return state.kind() == Kind::failed && state.error() == error;
}

QString signedOutDetail(const AccountStatusFlags& flags)
{
    if (flags.google)
        return QStringLiteral("Continue with your Google account, or get a sign-in link by email.");
    return QStringLiteral("We’ll email you a link. Open it on this device to finish signing in.");
}

Texts signedOutTexts(const AccountStatusFlags& flags)
{
    return { QStringLiteral("Sign in to Cantomelle"), signedOutDetail(flags) };
}

Texts failureTexts(Error error, const AccountStatusFlags& flags)
{
    const QString notQuiteRight = QStringLiteral("Something’s not quite right");
    switch (error) {
    case Error::invalidConfiguration:
        return { QStringLiteral("Account connection isn’t available yet"),
            QStringLiteral(
                "This build hasn’t been configured for account sign-in. You can keep using local dictation.") };
    case Error::invalidEmail:
        return { notQuiteRight, QStringLiteral("Enter a valid email address, then try again.") };
    case Error::invalidCallback:
    case Error::invalidSession:
    case Error::unavailable:
        return { notQuiteRight, QStringLiteral("Please try again.") };
    case Error::storageUnavailable:
        return { notQuiteRight,
            QStringLiteral(
                "Cantomelle couldn’t access its secure account storage. Try signing out on this device, then "
                "sign in again.") };
    case Error::busy:
        return { notQuiteRight, QStringLiteral("Another account action is finishing. Wait a moment, then try again.") };
    case Error::deletionUnavailable:
        return { QStringLiteral("Account deletion isn’t available"),
            QStringLiteral(
                "The server has not enabled account deletion. Your account was not deleted. Sign in again to "
                "reconnect; cloud cleanup stays off.") };
    case Error::deletionUnconfirmed:
        return { QStringLiteral("Deletion not confirmed"),
            QStringLiteral("The connection ended before deletion could be confirmed. Cloud cleanup is off. You can "
                           "disconnect this device without sending another deletion request.") };
    case Error::deletedCredentialClearFailed:
        return { QStringLiteral("Account deleted; sign-out unfinished"),
            QStringLiteral("Your account was deleted, but Cantomelle couldn’t remove its saved connection from this "
                           "device. Choose Finish signing out to retry only that local step.") };
    case Error::offline:
        return { QStringLiteral("You’re offline"),
            QStringLiteral("Check your internet connection and try again. No dictations were sent.") };
    // A cancelled operation shows the ordinary sign-in prompt instead of an error.
    case Error::cancelled:
        return signedOutTexts(flags);
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point at
    // a newly added error; until it has its own case, such an error gets this general text.
    return { notQuiteRight, QStringLiteral("Please try again.") };
}

Texts stateTexts(const AccountState& state, const AccountStatusFlags& flags, double now)
{
    const QString connected
        = QStringLiteral("This device is connected to your account. Choose how dictations are cleaned up below.");
    switch (state.kind()) {
    case Kind::signedIn:
        // `now` must be on the same scale as the expiry, seconds since 2001-01-01 UTC. The
        // comparison is strict: with an expiry of 1000, a `now` of 999 gives “You’re signed in”
        // and 1000 already gives “Check your connection”. The detail is the same for both.
        return { state.expiresAt() > now ? QStringLiteral("You’re signed in") : QStringLiteral("Check your connection"),
            connected };
    case Kind::signedOut:
        return signedOutTexts(flags);
    case Kind::working:
        return { QStringLiteral("Connecting…"), QStringLiteral("Checking your account connection.") };
    case Kind::awaitingEmail:
        return { QStringLiteral("Check your email"),
            QStringLiteral("Open the newest Cantomelle link on this device. If it expires, request another here.") };
    case Kind::signingOut:
        return { QStringLiteral("Signing out…"),
            QStringLiteral("Removing the saved account connection from this device.") };
    case Kind::failed:
        return failureTexts(state.error(), flags);
    }
    return signedOutTexts(flags);
}

// Why the server is out of reach: the failed state's error, or a signed-in check's.
std::optional<Error> reconnectingFrom(const AccountStatusFlags& flags, const AccountState& state)
{
    // A signed-in state carries no error of its own, so the reason comes from the flags and may be
    // empty.
    if (state.kind() == Kind::signedIn)
        return flags.unreachable;
    if (failedWith(state, Error::offline) || failedWith(state, Error::unavailable))
        return state.error();
    // Other failures, and states such as `working`, give no reason, which keeps the reconnecting
    // banner off for them.
    return std::nullopt;
}

// The order of the checks is the precedence, so moving one changes which message hides which.
// `banners` must already have both banner flags set.
Texts statusTexts(const AccountStatus& banners, const AccountStatusFlags& flags, const AccountState& state, double now)
{
    if (flags.deleting)
        return { QStringLiteral("Deleting account…"),
            QStringLiteral("Wait while Cantomelle checks the result. Cloud cleanup is off on this device.") };
    // Not tied to the state's kind, so this message covers whatever the state says for as long as
    // the flag is set.
    if (flags.deletionStillUnconfirmed)
        return { QStringLiteral("Device disconnected"),
            QStringLiteral(
                "This device is signed out, but account deletion is still unconfirmed. Your local library is "
                "unchanged. Signing in again may create a new account.") };
    // Also needs the signed-out state, so a new sign-in attempt shows its own progress even if the
    // flag is still set.
    if (flags.accountDeleted && state.kind() == Kind::signedOut)
        return { QStringLiteral("Account deleted"),
            QStringLiteral(
                "Your account was deleted and this device is signed out. Your local library is unchanged.") };
    if (banners.showsSignInAgainBanner)
        return { QStringLiteral("Sign in again"),
            QStringLiteral(
                "Your sign-in ended and Cantomelle couldn’t renew it, so Claude cleanup is off on this device. "
                "Sign in again below. Your dictations and library stay on this device.") };
    // Only `offline` gets its own words; any other reason behind the banner falls through to the
    // next check.
    if (banners.showsReconnectingBanner && reconnectingFrom(flags, state) == Error::offline)
        return { QStringLiteral("You’re offline"),
            QStringLiteral(
                "Cantomelle will try again when you’re back online. Claude cleanup is paused; dictation keeps "
                "working on this device.") };
    if (banners.showsReconnectingBanner)
        return { QStringLiteral("Can’t reach Cantomelle right now"),
            QStringLiteral("Cantomelle will try again shortly. Claude cleanup is paused until it reconnects; dictation "
                           "keeps working on this device.") };
    return stateTexts(state, flags, now);
}

} // namespace

AccountStatus AccountStatus::of(const AccountStatusFlags& flags, const AccountState& state, double now)
{
    AccountStatus status;
    // Limited to failed and signed-out states, so the banner does not cover the progress of a new
    // sign-in while the state is `working` or `awaitingEmail`.
    status.showsSignInAgainBanner = flags.signInAgainNeeded && !flags.deleting
        && (state.kind() == Kind::failed || state.kind() == Kind::signedOut);
    // A failed check while signed in is no sign-out: it shows as a server out of reach at once.
    const bool checkFailed = state.kind() == Kind::signedIn && flags.unreachable;
    // The two banners never show together, as this one requires that no new sign-in is needed. A
    // failed state also needs at least one failed renewal: `failed(unavailable)` with
    // `renewalFailures` 0 shows the general “Please try again.”, and with 1 it shows “Can’t reach
    // Cantomelle right now”. A signed-in state with `unreachable` set to `offline` shows the
    // banner even at 0.
    status.showsReconnectingBanner
        = !flags.signInAgainNeeded && reconnectingFrom(flags, state) && (flags.renewalFailures > 0 || checkFailed);
    // At this point only the banner flags of `status` are filled in; its title and detail come
    // from this call.
    Texts texts = statusTexts(status, flags, state, now);
    status.title = std::move(texts.title);
    status.detail = std::move(texts.detail);
    return status;
}

} // namespace cantomelle
