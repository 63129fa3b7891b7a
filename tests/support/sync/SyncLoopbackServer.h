#pragma once

#include "support/net/LoopbackBackend.h"
#include "sync/SyncServerModel.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cantomelle::test {

// How the server misbehaves in its replies, from the next request on.
struct SyncHostility {
    enum class Kind {
        none,
        otherAccount, // "accountID" names another account
        otherOperation, // a mutate reply for another "operationID"
        otherScope, // a page or scope receipt of another scope
        otherAfter, // a page continuing from another revision
        otherRecord, // a receipt or review of another record
        notEnabled, // a scope receipt saying "enabled": false
        extraKey, // one key more: "note"
        status, // `status` with a small JSON body; a 3xx points at `elsewhere`
        contentType, // the honest body as `contentType`
        truncated, // the honest body cut in half
        sized, // the honest body padded with spaces to `bytes`, declared or `streamed`
        heldBeforeHead, // nothing until released
        heldMidBody, // the head and half the body, the rest once released
        dripped, // the head and one byte, then one byte per release
        reset, // the head and half the body, then the connection closes
    };

    Kind kind = Kind::none;
    int status = 0;
    std::string contentType;
    std::size_t bytes = 0;
    bool streamed = false;
    // Where a redirect points: another server, which must never be asked.
    std::string elsewhere;
};

// The six sync procedures on a loopback backend (POST /rest/v1/rpc/<procedure>), answered by
// one SyncServerModel: "apikey" must be the key and the bearer token one the backend's own
// issuer minted for the account, as LoopbackAuth and TokenMint do (refused with 401 otherwise,
// also once the token's "exp" is not after the server's own date), and a body no valid client
// sends is refused with 400. The routes are registered on the backend given, so one backend
// serves sign-in and sync together. Replies are honest unless a hostility is set.
class SyncLoopbackServer {
public:
    SyncLoopbackServer(LoopbackBackend& backend, const QUuid& accountID, const QString& publishableKey);
    // Lets every held answer go.
    ~SyncLoopbackServer();
    SyncLoopbackServer(const SyncLoopbackServer&) = delete;
    SyncLoopbackServer& operator=(const SyncLoopbackServer&) = delete;

    static std::string pathOf(const std::string& procedure) { return "/rest/v1/rpc/" + procedure; }

    // The server's date, seconds since 2001: a token whose "exp" is not later is refused.
    void setServerDate(std::optional<double> date);
    void setHostility(SyncHostility hostility);
    // Runs `edit` on the model under the server's lock.
    void edit(const std::function<void(SyncServerModel&)>& edit);
    SyncServerModel model() const;

    // While held, the answers to requests bearing `token` wait once the model has given them,
    // as a server answering late, until released one at a time.
    void holdAnswers(const QString& token, bool hold);
    int heldAnswers(const QString& token) const;
    void releaseAnswer(const QString& token);
    // The next page answered to `token` is changed on its way.
    void alterNextPage(const QString& token, std::function<void(SyncServerPage&)> alter);

    // The requests of one procedure, in arrival order.
    std::vector<LoopbackRequest> requests(const std::string& procedure) const;
    // Requests of any of the six procedures.
    int syncRequests() const;
    // Keeps every change the procedures accepted in the journal at `path`, after making again
    // the changes kept there before, so that the account's records outlive a restart.
    void keepIn(const QString& path);

private:
    struct State;

    LoopbackBackend& m_backend;
    std::shared_ptr<State> m_state;
};

} // namespace cantomelle::test
