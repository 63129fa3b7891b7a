/*
 * Gives one device its transports to the loopback server, and lets the test delay, lose or alter
 * the replies. Requests run through the real HTTP transport; holding and altering are done by the
 * server, which finds this device by its session's access token. Each wrapped start call leaves
 * its cancel function in a shared slot, which lose later calls.
 */
#include "sync/SyncLoopbackWire.h"

namespace cantomelle::test {

namespace {

// Overwrites the slot, so only the newest request can be cancelled through it.
template <class Value>
SyncRequest<Value> remembered(SyncRequest<Value> request, const std::shared_ptr<std::function<void()>>& cancelLast)
{
    *cancelLast = request.cancel;
    return request;
}

} // namespace

SyncLoopbackWire::SyncLoopbackWire(
    SyncLoopbackServer& server, SyncHTTPSession session, const Clock& clock, HttpExchange http)
    : m_server(server), m_session(std::move(session)), m_clock(clock), m_http(std::move(http))
{
}

SyncTransport SyncLoopbackWire::transport()
{
    // The closures copy the real transport and share the slot, so they do not refer to this
    // object.
    const SyncTransport real = SyncHTTPTransport::makeTransport(m_session, m_clock, m_http);
    const std::shared_ptr<std::function<void()>> cancelLast = m_cancelLast;
    return SyncTransport {
        .startMutation = [real, cancelLast](
                             const SyncMutation& mutation) { return remembered(real.startMutation(mutation), cancelLast); },
        .startPull = [real, cancelLast](SyncScope scope, qint64 after,
                         int pageSize) { return remembered(real.startPull(scope, after, pageSize), cancelLast); },
    };
}

SyncControlTransport SyncLoopbackWire::controls()
{
    const SyncControlTransport real = SyncHTTPTransport::makeControlTransport(m_session, m_clock, m_http);
    const std::shared_ptr<std::function<void()>> cancelLast = m_cancelLast;
    // Enabling and storage usage are not wrapped, so starting them leaves the remembered cancel as
    // it was.
    return SyncControlTransport {
        .startEnable = real.startEnable,
        .startDelete = [real, cancelLast](const QUuid& recordID,
                           qint64 baseRevision) { return remembered(real.startDelete(recordID, baseRevision), cancelLast); },
        .startReview
        = [real, cancelLast](const QUuid& recordID) { return remembered(real.startReview(recordID), cancelLast); },
        .startStorageUsage = real.startStorageUsage,
    };
}

void SyncLoopbackWire::holdReplies(bool hold)
{
    m_server.holdAnswers(m_session.accessToken, hold);
}

std::size_t SyncLoopbackWire::heldCount() const
{
    return std::size_t(m_server.heldAnswers(m_session.accessToken));
}

void SyncLoopbackWire::deliver(std::size_t)
{
    m_server.releaseAnswer(m_session.accessToken);
}

void SyncLoopbackWire::lose(std::size_t)
{
    // Cancelling comes before the release; the other way round, the answer could arrive first and
    // not be lost. The slot is empty until a wrapped request starts, and calling an empty
    // std::function throws.
    if (*m_cancelLast)
        (*m_cancelLast)();
    m_server.releaseAnswer(m_session.accessToken);
}

void SyncLoopbackWire::alterNextPage(std::function<void(SyncServerPage&)> alter)
{
    m_server.alterNextPage(m_session.accessToken, std::move(alter));
}

} // namespace cantomelle::test
