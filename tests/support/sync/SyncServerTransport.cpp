/*
 * Answers sync requests from a server model in the same process while the test decides when each
 * reply arrives. A start method records the request, lets the model act at once and hands the
 * result, captured in a closure, to started. That closure takes the result through JSON and back,
 * either immediately or, while replies are held, when deliver picks it from the queue. The model
 * therefore changes in the order requests start, whatever order their replies come in.
 */
#include "sync/SyncServerTransport.h"

#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"

#include <qcoro/qcorotask.h>

namespace cantomelle::test {

namespace {

// The bytes a reply would travel as, read back as the client reads them.
template <class Value> Value overTheWire(const Value& value)
{
    // The cap applies to the encoded bytes, and a reply of exactly that size still passes.
    // Failures thrown here reach the waiting client through settle.
    const QByteArray bytes = JsonWriter::writeOrThrow(value.toJson());
    if (bytes.size() > SyncServerTransport::maximumReplyBytes)
        throw SyncHTTPFailureError::tooLargeReply();
    auto parsed = JsonDocument::parse(bytes);
    if (!parsed)
        throw SyncHTTPFailureError(SyncHTTPFailure::invalidResponse);
    return Value::fromJson(parsed.value().root());
}

// The reply is taken by value so that the suspended coroutine keeps its own handle after the
// lambda that started it is gone.
template <class Value> QCoro::Task<Value> awaitReply(OneShot<Value> reply)
{
    co_return co_await reply;
}

// An exception from the answer becomes the reply's failure and does not escape into the test that
// calls deliver. Planted failures rely on this: their closures simply throw.
template <class Value> void settle(const OneShot<Value>& reply, const std::function<Value()>& answer)
{
    try {
        reply.complete(answer());
    } catch (...) {
        reply.fail(std::current_exception());
    }
}

} // namespace

SyncTransport SyncServerTransport::transport()
{
    // The lambdas capture this, so the transport object must outlive what it returns here and in
    // controls.
    return SyncTransport {
        .startMutation = [this](const SyncMutation& mutation) { return startMutation(mutation); },
        .startPull = [this](SyncScope scope, qint64 after, int pageSize) { return startPull(scope, after, pageSize); },
    };
}

SyncControlTransport SyncServerTransport::controls()
{
    return SyncControlTransport {
        .startEnable = {},
        .startDelete
        = [this](const QUuid& recordID, qint64 baseRevision) { return startDelete(recordID, baseRevision); },
        .startReview = [this](const QUuid& recordID) { return startReview(recordID); },
        .startStorageUsage = {},
    };
}

template <class Value> SyncRequest<Value> SyncServerTransport::started(std::function<Value()> answer)
{
    OneShot<Value> reply;
    // Holding is decided when the request starts. Switching it off later does not release replies
    // already queued.
    if (m_hold) {
        m_held.push_back(Held {
            .deliver = [reply, answer] { settle(reply, answer); },
            .lose
            = [reply] { reply.fail(std::make_exception_ptr(SyncHTTPFailureError(SyncHTTPFailure::unavailable))); },
        });
    } else {
        settle(reply, answer);
    }
    // Cancelling fails the reply but leaves its entry in m_held, so heldCount still includes it
    // until it is delivered or lost.
    return SyncRequest<Value> {
        .result = [reply] { return awaitReply(reply); },
        .cancel = [reply] { reply.fail(std::make_exception_ptr(Cancelled {})); },
    };
}

template <class Value> std::optional<SyncRequest<Value>> SyncServerTransport::refusal(const QUuid& recordID)
{
    const auto refused = m_refused.find(recordID);
    if (refused == m_refused.end())
        return std::nullopt;
    const SyncHTTPFailure failure = refused->second;
    if (failure == SyncHTTPFailure::invalidRequest)
        throw SyncHTTPFailureError(failure);
    // Passing through started lets this failure be held like a reply; if it is then lost, the
    // client sees unavailable instead.
    return started<Value>([failure]() -> Value { throw SyncHTTPFailureError(failure); });
}

SyncRequest<SyncServerReply> SyncServerTransport::startMutation(const SyncMutation& mutation)
{
    // Recorded before the refusal check, so requests that never reach the server are listed too.
    m_requests.push_back(Request { mutation.id, std::nullopt, false, scopeOf(mutation.kind), 0, 0 });
    if (auto refused = refusal<SyncServerReply>(mutation.recordID))
        return std::move(*refused);
    // The server takes the change as it arrives, whatever becomes of the reply.
    SyncServerReply reply = m_server.mutate(mutation);
    // Only this copy is altered. The model keeps its own reply, and the alteration stays planted
    // for later mutations of the record, resends included.
    if (const auto alter = m_replyAlterations.find(mutation.recordID); alter != m_replyAlterations.end())
        alter->second(reply);
    return started<SyncServerReply>([reply] { return overTheWire(reply); });
}

SyncRequest<SyncServerPage> SyncServerTransport::startPull(SyncScope scope, qint64 after, int pageSize)
{
    m_requests.push_back(Request { std::nullopt, std::nullopt, false, scope, after, pageSize });
    // Checked before m_nextPage is used, so a planted page change survives failed pulls. The
    // failure is copied, so a held one keeps its value if another is planted.
    if (m_pullFailure) {
        const SyncHTTPFailureError failure = *m_pullFailure;
        return started<SyncServerPage>([failure]() -> SyncServerPage { throw failure; });
    }
    SyncServerPage page = m_server.pull(scope, after, pageSize);
    // The exchange clears the hook before it runs, which limits it to one page and lets it plant
    // another.
    if (const auto alter = std::exchange(m_nextPage, nullptr))
        alter(page);
    return started<SyncServerPage>([page] { return overTheWire(page); });
}

SyncRequest<SyncPrivacyReceipt> SyncServerTransport::startDelete(const QUuid& recordID, qint64 baseRevision)
{
    m_requests.push_back(Request { std::nullopt, recordID, false });
    if (auto refused = refusal<SyncPrivacyReceipt>(recordID))
        return std::move(*refused);
    // Deleted as the request arrives, whatever becomes of the reply.
    const SyncPrivacyReceipt receipt = m_server.privacyDelete(recordID, baseRevision);
    return started<SyncPrivacyReceipt>([receipt] { return overTheWire(receipt); });
}

SyncRequest<SyncPrivacyReview> SyncServerTransport::startReview(const QUuid& recordID)
{
    m_requests.push_back(Request { std::nullopt, recordID, true });
    // Read at the start, so a review delivered late shows the record as it was when asked for.
    const SyncPrivacyReview review = m_server.review(recordID);
    return started<SyncPrivacyReview>([review] { return overTheWire(review); });
}

void SyncServerTransport::deliver(std::size_t index)
{
    // Copied out and erased before it is settled, because code resumed by the reply may start
    // requests that change m_held. Later entries move down: after index 0 goes, the former 1 is 0.
    // An index out of range throws from at.
    const Held held = m_held.at(index);
    m_held.erase(m_held.begin() + qsizetype(index));
    held.deliver();
}

void SyncServerTransport::lose(std::size_t index)
{
    const Held held = m_held.at(index);
    m_held.erase(m_held.begin() + qsizetype(index));
    // The captured answer is never run, but the change the model made at the start remains.
    held.lose();
}

void SyncServerTransport::deliverAll()
{
    // Emptiness is tested anew each time, so requests that get held during a delivery are
    // delivered as well.
    while (!m_held.empty())
        deliver(0);
}

std::vector<int> SyncServerTransport::pullSizes() const
{
    std::vector<int> sizes;
    for (const Request& request : m_requests) {
        // A pull is recognised by having neither id, so a new sort of request needs an id of its
        // own to stay out of this list.
        if (!request.mutationID && !request.privacyRecordID)
            sizes.push_back(request.pageSize);
    }
    return sizes;
}

std::vector<QUuid> SyncServerTransport::sentMutations() const
{
    std::vector<QUuid> ids;
    for (const Request& request : m_requests) {
        // A mutation sent again appears again, which lets tests count resends.
        if (request.mutationID)
            ids.push_back(*request.mutationID);
    }
    return ids;
}

} // namespace cantomelle::test
