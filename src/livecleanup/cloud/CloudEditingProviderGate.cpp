/*
 * Asks the gate function whether a text can do without the cloud editor. The answer is false only
 * for a decoded version 1 reply that says so; the failed checks and exchanges here give true.
 * Unlike an edit it does not use `m_active`, so it can run beside one, and `clearGrant` does not
 * cancel it; the generation check after the wait discards its answer instead.
 */
#include "livecleanup/cloud/CloudEditingProvider.h"

#include "livecleanup/cloud/CloudTextLimits.h"
#include "runtime/Clock.h"

namespace cantomelle {

QCoro::Task<bool> CloudEditingProvider::askGate(
    QString text, WritingSurface surface, QString locale, QUuid generation, CancelToken cancel)
{
    return askFor(shared_from_this(), std::move(text), surface, std::move(locale), generation, std::move(cancel));
}

QCoro::Task<bool> CloudEditingProvider::askFor(std::shared_ptr<CloudEditingProvider> self, QString text,
    WritingSurface surface, QString locale, QUuid generation, CancelToken cancel)
{
    const double now = clock().date();
    // A failure at 1000 sets the pause to 1600: a call at 1599 returns true without sending, one
    // at 1600 asks again.
    if (self->m_gatePausedUntil && *self->m_gatePausedUntil > now)
        co_return true;
    if (self->m_generation != generation || !self->isAuthorized({}))
        co_return true;
    const Session session = *self->m_session;
    // With exactly 300 seconds left nothing is sent; with 301 the gate is asked.
    if (session.expiresAt - now <= gateSessionMargin)
        co_return true;
    if (!isSendableText(text, gateTextLimit) || !isSendableLocale(locale))
        co_return true;
    Result<QByteArray, JsonWriteError> body = GatePayload::encode(text, surface, locale);
    if (!body)
        co_return true;

    HttpRequest request = cloudFunctionRequest(self->m_gateTransport.endpoint, session.accessToken, std::move(*body));
    request.cancel = cancel;
    std::optional<QByteArray> bytes;
    try {
        QCoro::Task<QByteArray> sending = self->m_gateTransport.send(std::move(request));
        bytes.emplace(co_await sending);
    } catch (...) {
    }
    if (!bytes) {
        // A broken or slow gate costs one failed exchange per pause.
        if (!cancel.isCancelled())
            self->m_gatePausedUntil = clock().date() + gatePause;
        co_return true;
    }
    if (self->m_generation != generation || !self->isAuthorized({}))
        co_return true;
    if (bytes->size() > CloudExchangeSettings::gateReplyLimit)
        co_return true;
    const std::optional<GateReply> reply = GateReply::decode(*bytes);
    co_return !reply || reply->version != 1 || reply->needsCloud;
}

} // namespace cantomelle
