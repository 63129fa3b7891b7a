/*
 * Runs one cleanup exchange at a time and turns its outcome into a response or a
 * `CloudEditingError`. A recording provider first checks its generation, then joins the same path
 * as a direct call. `editFor` checks permission and input, puts the exchange in `m_active`, waits,
 * frees the slot and then checks permission again before it looks at the reply. The static
 * coroutine holds a shared pointer, so the provider outlives the wait.
 */
#include "livecleanup/cloud/CloudEditingProvider.h"

#include "livecleanup/cloud/CloudEditingError.h"
#include "livecleanup/cloud/CloudTextLimits.h"

namespace cantomelle {

namespace {

using Kind = CloudEditingError::Kind;

QCoro::Task<ContextualEditingResponse> editUnder(std::shared_ptr<CloudEditingProvider> owner, QUuid generation,
    ContextualEditingRequest request, CancelToken cancel)
{
    // Fails even if a new consent has been given since: that one has its own generation.
    if (owner->generation() != generation)
        throw CloudEditingError(Kind::notAuthorized);
    QCoro::Task<ContextualEditingResponse> editing = owner->edit(std::move(request), std::move(cancel));
    co_return co_await editing;
}

bool isAcceptedReply(const std::optional<CloudEditingReply>& reply, const QUuid& requestID)
{
    return reply && reply->version == 1 && reply->requestID == requestID
        && isSendableText(reply->text, CloudEditingProvider::replyTextLimit);
}

} // namespace

QCoro::Task<ContextualEditingResponse> CloudEditingProvider::RecordingProvider::edit(
    ContextualEditingRequest request, CancelToken cancel)
{
    return editUnder(m_owner, m_generation, std::move(request), std::move(cancel));
}

QCoro::Task<ContextualEditingResponse> CloudEditingProvider::edit(ContextualEditingRequest request, CancelToken cancel)
{
    return editFor(shared_from_this(), std::move(request), std::move(cancel));
}

QCoro::Task<ContextualEditingResponse> CloudEditingProvider::editFor(
    std::shared_ptr<CloudEditingProvider> self, ContextualEditingRequest request, CancelToken cancel)
{
    cancel.throwIfCancelled();
    if (!self->isAuthorized(request.dictionary))
        throw CloudEditingError(Kind::notAuthorized);
    // A copy, since `m_session` may be replaced or cleared during the wait.
    const Session session = *self->m_session;
    if (self->m_active)
        throw CloudEditingError(Kind::busy);
    if (!isSendableText(request.original, transcriptLimit) || !isSendableLocale(request.locale))
        throw CloudEditingError(Kind::invalidInput);
    // The transcript limit does not bound the whole body, because the dictionary and emojis add to
    // it; hence the second check on the encoded size.
    QByteArray body = Payload::encode(request);
    if (body.size() > bodyLimit)
        throw CloudEditingError(Kind::invalidInput);

    const QUuid generation = self->m_generation;
    const QUuid token = QUuid::createUuid();
    // Captures the send function and the finished request by value, so the exchange does not reach
    // back into the provider.
    auto exchange = [send = self->m_transport.send,
                        sent = cloudFunctionRequest(self->m_transport.endpoint, session.accessToken, std::move(body))](
                        CancelToken stop) {
        HttpRequest outgoing = sent;
        outgoing.cancel = std::move(stop);
        return send(std::move(outgoing));
    };
    TaskHandle<QByteArray> task = spawn(std::move(exchange));
    // The token and the awaitable are taken before `task` is moved into `m_active`, since the
    // local handle is not to be used after that.
    const CancelToken stopExchange = task.token();
    QCoro::Task<QByteArray> waiting = task.value();
    self->m_active.emplace(Active { token, std::move(task) });

    std::optional<QByteArray> bytes;
    {
        // The caller's cancellation stops the exchange, which then ends with its own failure.
        const CancelRegistration withCaller(cancel, [stopExchange] { stopExchange.cancel(); });
        // The failure is swallowed so that the slot is freed on this path too; `bytes` left empty
        // marks it.
        try {
            bytes.emplace(co_await waiting);
        } catch (...) {
        }
    }
    // Comes before the checks that throw; otherwise a failed edit would leave the provider busy
    // for good.
    self->finishActive(token);
    if (cancel.isCancelled())
        throw Cancelled {};
    // Checked before `bytes`: when `clearGrant` cancelled the exchange, the caller gets
    // `notAuthorized` and not `unavailable`. A reply that did arrive is dropped as well.
    if (self->m_generation != generation || !self->isAuthorized(request.dictionary))
        throw CloudEditingError(Kind::notAuthorized);
    if (!bytes)
        throw CloudEditingError(Kind::unavailable);
    // An oversized reply is not parsed and ends as `invalidResponse`, like one that does not
    // decode.
    const std::optional<Reply> reply
        = bytes->size() > CloudExchangeSettings::cleanupReplyLimit ? std::nullopt : Reply::decode(*bytes);
    if (!isAcceptedReply(reply, request.id))
        throw CloudEditingError(Kind::invalidResponse);
    co_return ContextualEditingResponse { request.id, reply->text };
}

} // namespace cantomelle
