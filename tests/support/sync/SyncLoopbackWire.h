#pragma once

#include "net/HttpExchange.h"
#include "runtime/Clock.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/SyncTestWire.h"
#include "sync/http/SyncHTTPTransport.h"

#include <functional>
#include <memory>

namespace cantomelle::test {

// One device's way to a SyncLoopbackServer through the real HTTPS transport. A held reply is
// the server answering late, once the model has taken the request; a lost one is the client
// cancelling its request while the server holds the answer. The engine sends one request at a
// time, so at most one reply of a device is held. Main thread only.
class SyncLoopbackWire final : public SyncTestWire {
public:
    SyncLoopbackWire(SyncLoopbackServer& server, SyncHTTPSession session, const Clock& clock, HttpExchange http);

    SyncTransport transport() override;
    SyncControlTransport controls() override;
    void holdReplies(bool hold) override;
    std::size_t heldCount() const override;
    void deliver(std::size_t index) override;
    void lose(std::size_t index) override;
    void alterNextPage(std::function<void(SyncServerPage&)> alter) override;

private:
    SyncLoopbackServer& m_server;
    SyncHTTPSession m_session;
    const Clock& m_clock;
    HttpExchange m_http;
    // Cancels the request started last.
    std::shared_ptr<std::function<void()>> m_cancelLast = std::make_shared<std::function<void()>>();
};

} // namespace cantomelle::test
