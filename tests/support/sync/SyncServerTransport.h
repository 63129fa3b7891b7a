#pragma once

#include "runtime/OneShot.h"
#include "sync/SyncServerModel.h"
#include "sync/SyncTestWire.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncTransport.h"

#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace cantomelle::test {

// The sync transport over a SyncServerModel in this process. The server answers when a
// request starts, and every reply goes through its JSON form as it would over the wire; a
// page whose encoding is over the reply cap fails as too large. Replies can be held, then
// delivered in any order or lost. Main thread only.
class SyncServerTransport final : public SyncTestWire {
public:
    static constexpr qsizetype maximumReplyBytes = 2'162'688;

    struct Request {
        // A mutation's id, or none for a pull or a privacy request.
        std::optional<QUuid> mutationID;
        // The record of a privacy deletion or review.
        std::optional<QUuid> privacyRecordID;
        bool review = false;
        SyncScope scope = SyncScope::library;
        qint64 after = 0;
        int pageSize = 0;
    };

    explicit SyncServerTransport(SyncServerModel& server) : m_server(server) { }

    SyncTransport transport() override;
    SyncControlTransport controls() override;

    void holdReplies(bool hold) override { m_hold = hold; }
    std::size_t heldCount() const override { return m_held.size(); }
    void deliver(std::size_t index) override;
    void lose(std::size_t index) override;
    void deliverAll();

    // Mutations and privacy deletions of the record fail with `failure` and never reach the
    // server; invalidRequest is thrown by the start, as the library refusing to send it.
    void refuseMutationsOf(const QUuid& recordID, SyncHTTPFailure failure) { m_refused[recordID] = failure; }
    // The server's replies to mutations of the record are changed on their way.
    void alterRepliesOf(const QUuid& recordID, std::function<void(SyncServerReply&)> alter)
    {
        m_replyAlterations[recordID] = std::move(alter);
    }
    void alterNextPage(std::function<void(SyncServerPage&)> alter) override { m_nextPage = std::move(alter); }
    // Every pull fails with `failure` from now on.
    void failPullsWith(const SyncHTTPFailureError& failure) { m_pullFailure = failure; }

    // Every request started, in order.
    const std::vector<Request>& requests() const { return m_requests; }
    std::vector<int> pullSizes() const;
    std::vector<QUuid> sentMutations() const;

private:
    struct Held {
        std::function<void()> deliver;
        std::function<void()> lose;
    };

    SyncRequest<SyncServerReply> startMutation(const SyncMutation& mutation);
    SyncRequest<SyncServerPage> startPull(SyncScope scope, qint64 after, int pageSize);
    SyncRequest<SyncPrivacyReceipt> startDelete(const QUuid& recordID, qint64 baseRevision);
    SyncRequest<SyncPrivacyReview> startReview(const QUuid& recordID);
    template <class Value> SyncRequest<Value> started(std::function<Value()> answer);
    // The refusal set for the record's requests, started as such; none when it has none.
    template <class Value> std::optional<SyncRequest<Value>> refusal(const QUuid& recordID);

    SyncServerModel& m_server;
    bool m_hold = false;
    std::map<QUuid, SyncHTTPFailure> m_refused;
    std::map<QUuid, std::function<void(SyncServerReply&)>> m_replyAlterations;
    std::function<void(SyncServerPage&)> m_nextPage;
    std::optional<SyncHTTPFailureError> m_pullFailure;
    std::vector<Held> m_held;
    std::vector<Request> m_requests;
};

} // namespace cantomelle::test
