/*
 * Turns each sync operation into one JSON POST and checks the reply against the request that
 * caused it. A session is checked once and frozen into a shared HTTPClient, which the closures of
 * the returned transports hold. A start function checks its input, encodes the body and passes it
 * to post, which sends at once and hands back two closures over one exchange: one awaits the
 * decoded value, the other cancels. The access token is checked when a transport is made and
 * before each send, and the session's expiry again when a reply arrives.
 */
#include "sync/http/SyncHTTPTransport.h"

#include "net/BackendConfiguration.h"
#include "net/BackendEndpoint.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncPrivacyReview.h"
#include "sync/http/SyncAccessToken.h"
#include "sync/http/SyncHTTPExchange.h"

#include <array>
#include <memory>

namespace cantomelle::SyncHTTPTransport {

namespace {

// Below it a key is the platform's prefix and hardly more.
constexpr qsizetype kPublishableKeyMinimum = 16;
constexpr Seconds kIdleTimeout { 15.0 };
// A reply that keeps trickling in need not reach the 15-second idle limit; this one bounds the
// transfer as a whole at 30 seconds.
constexpr Seconds kWholeTimeout { 30.0 };
// Indexed by the alternative a mutation's action holds, so index 0 sends "put". The order must
// follow that of the alternatives, and a new alternative needs a name here or the lookup runs past
// the end.
constexpr std::array<const char*, 3> kActionNames = { "put", "delete", "restore" };

// The attribute matters to awaitReply: its catch block ends in this call, and a coroutine that
// owes a value must not run off its end.
[[noreturn]] void fail(SyncHTTPFailure failure)
{
    throw SyncHTTPFailureError(failure);
}

void require(bool condition, SyncHTTPFailure failure)
{
    if (!condition)
        fail(failure);
}

QByteArray encoded(const Json& body)
{
    // Slashes stay one byte each; written as \/ they would count twice against the request limit.
    auto written = JsonWriter::write(body, JsonWriteOptions { .escapeSlashes = false });
    // The limit is on encoded bytes: 1,050,624 pass and one more is invalidRequest. A failed write
    // gives the same failure, and testing it first keeps the size from being read off an empty
    // result.
    require(written && written->size() <= requestLimit, SyncHTTPFailure::invalidRequest);
    return std::move(*written);
}

// What the starts of one transport share; never changed once made.
struct HTTPClient {
    QUrl origin;
    QString issuer;
    QByteArray publishableKey;
    QString accessToken;
    SyncSessionIdentity identity;
    // Borrowed, not owned. It is read at each send and again at each reply, so the clock must
    // outlive the transports and the replies still awaited.
    const Clock* clock = nullptr;
    HttpExchange http;

    std::shared_ptr<SyncHTTPExchange> send(const char* procedure, QByteArray body) const
    {
        // A client can outlive its token, so the check made in clientFor is not enough. Throwing
        // here comes before any exchange exists.
        validateAccessToken(accessToken, identity, clock->date(), issuer);
        HttpRequest request;
        request.method = "POST";
        request.url = backendEndpoint(origin, QStringLiteral("/rest/v1/rpc/") + QLatin1String(procedure));
        request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" },
            { "apikey", publishableKey }, { "Authorization", "Bearer " + accessToken.toUtf8() } };
        request.body = std::move(body);
        request.idleTimeout = kIdleTimeout;
        request.wholeTimeout = kWholeTimeout;
        // The client is const and shared by later starts, so each exchange gets its own copy of
        // http.
        return SyncHTTPExchange::start(http, std::move(request));
    }
};

using Client = std::shared_ptr<const HTTPClient>;

// Decodes a reply and checks it against its request; throws on either.
template <class Value> using ReplyReader = std::function<Value(const JsonValue&)>;

// The parameters are taken by value so that the coroutine frame owns them while it is suspended;
// references into the closure could dangle once the SyncRequest is gone.
template <class Value>
QCoro::Task<Value> awaitReply(std::shared_ptr<SyncHTTPExchange> exchange, Client client, ReplyReader<Value> read)
{
    auto pending = exchange->value();
    // A failed or cancelled exchange throws here, outside the try below, and so keeps its own kind
    // of error.
    QByteArray body = co_await std::move(pending);
    // A reply is never used once the session has expired.
    require(client->identity.expiresAt > client->clock->date(), SyncHTTPFailure::notAuthorized);
    auto document = JsonDocument::parse(std::move(body));
    require(bool(document), SyncHTTPFailure::invalidResponse);
    // A reply that cannot be decoded and one that belongs to another request both end as
    // invalidResponse, whatever exception the reader threw.
    try {
        Value value = read(document->root());
        co_return value;
    } catch (const std::exception&) {
        fail(SyncHTTPFailure::invalidResponse);
    }
}

// The exchange is already running when this returns. Calling the first closure only awaits it, and
// calling it again decodes the same outcome anew without a second POST.
template <class Value> SyncRequest<Value> post(const Client& client, const char* procedure, QByteArray body, ReplyReader<Value> read)
{
    std::shared_ptr<SyncHTTPExchange> exchange = client->send(procedure, std::move(body));
    return { [exchange, client, read] { return awaitReply<Value>(exchange, client, read); },
        [exchange] { exchange->cancel(); } };
}

// Decodes with `decode`, then refuses a value that `matches` does not accept.
template <class Value, class Matches> ReplyReader<Value> checked(Value (*decode)(const JsonValue&), Matches matches)
{
    return [decode, matches](const JsonValue& json) {
        Value value = decode(json);
        require(matches(value), SyncHTTPFailure::invalidResponse);
        return value;
    };
}

SyncRequest<SyncServerReply> startMutation(const Client& client, const SyncMutation& mutation)
{
    // A mutation recorded under another account must not go out with this session's token. A base
    // revision of 0 is accepted.
    require(mutation.accountID == client->identity.accountID && mutation.baseRevision >= 0,
        SyncHTTPFailure::invalidRequest);
    Json body = { { "request_id", toJson(mutation.id) }, { "record_id", toJson(mutation.recordID) },
        { "kind", toJson(mutation.kind) }, { "base_revision", mutation.baseRevision },
        { "action", kActionNames[mutation.action.index()] } };
    // Without a value to put, the "value" key is left out altogether and not sent as null. With
    // one, its kind must agree with the "kind" already in the body.
    if (const SyncValue* value = mutation.putValue()) {
        require(value->kind() == mutation.kind, SyncHTTPFailure::invalidRequest);
        value->validate();
        body["value"] = value->toJson();
    }
    // Copied out because the reader runs after this call, when the mutation reference may no
    // longer be valid.
    const QUuid accountID = client->identity.accountID;
    const QUuid operationID = mutation.id;
    return post(client, "cantomelle_sync_mutate", encoded(body),
        checked(&SyncServerReply::fromJson, [accountID, operationID](const SyncServerReply& reply) {
            return reply.accountID == accountID && reply.operationID == operationID;
        }));
}

SyncRequest<SyncServerPage> startPull(const Client& client, SyncScope scope, qint64 after, int pageSize)
{
    require(after >= 0 && pageSize >= 1 && pageSize <= syncPullPageSize, SyncHTTPFailure::invalidRequest);
    const Json body = { { "scope", toJson(scope) }, { "after_revision", after }, { "page_size", pageSize } };
    const QUuid accountID = client->identity.accountID;
    return post(client, "cantomelle_sync_pull", encoded(body),
        checked(&SyncServerPage::fromJson, [accountID, scope, after](const SyncServerPage& page) {
            // The page must echo the starting revision: if 40 was asked for, a page that starts
            // after 0 is refused even when account and scope agree.
            return page.accountID == accountID && page.scope == scope && page.after == after;
        }));
}

SyncRequest<SyncScopeReceipt> startEnable(const Client& client, SyncScope scope)
{
    const QUuid accountID = client->identity.accountID;
    return post(client, "cantomelle_enable_sync_scope", encoded({ { "scope", toJson(scope) } }),
        checked(&SyncScopeReceipt::fromJson, [accountID, scope](const SyncScopeReceipt& receipt) {
            // A receipt that says the scope is not enabled counts as an invalid response, so a
            // caller that gets a receipt need not test the flag.
            return receipt.accountID == accountID && receipt.scope == scope && receipt.enabled;
        }));
}

SyncRequest<SyncPrivacyReceipt> startDelete(const Client& client, const QUuid& recordID, qint64 baseRevision)
{
    require(baseRevision >= 0, SyncHTTPFailure::invalidRequest);
    const Json body = { { "record_id", toJson(recordID) }, { "base_revision", baseRevision } };
    const QUuid accountID = client->identity.accountID;
    return post(client, "cantomelle_delete_synced_record", encoded(body),
        checked(&SyncPrivacyReceipt::fromJson, [accountID, recordID](const SyncPrivacyReceipt& receipt) {
            return receipt.accountID == accountID && receipt.id == recordID;
        }));
}

SyncRequest<SyncPrivacyReview> startReview(const Client& client, const QUuid& recordID)
{
    const QUuid accountID = client->identity.accountID;
    return post(client, "cantomelle_review_synced_record", encoded({ { "record_id", toJson(recordID) } }),
        checked(&SyncPrivacyReview::fromJson, [accountID, recordID](const SyncPrivacyReview& review) {
            return review.accountID == accountID && review.id == recordID;
        }));
}

SyncRequest<SyncStorageUsage> startStorageUsage(const Client& client)
{
    const QUuid accountID = client->identity.accountID;
    // The body is an explicit empty object, {}. With no argument to echo, the account is all the
    // reply can be matched on.
    return post(client, "cantomelle_my_sync_storage", encoded(Json::object()),
        checked(&SyncStorageUsage::fromJson,
            [accountID](const SyncStorageUsage& usage) { return usage.accountID == accountID; }));
}

Client clientFor(const SyncHTTPSession& session, const Clock& clock, HttpExchange http)
{
    // The origin must equal what httpOrigin makes of its own text; one that would come back
    // altered is refused, not corrected.
    const bool usableOrigin = httpOrigin(session.origin.toString(), true) == session.origin;
    // The key's length is counted in UTF-8 bytes, so 16 pass and 15 do not. This check precedes
    // the token's: a session with both wrong reports invalidConfiguration.
    require(usableOrigin && validatePublishableKey(session.publishableKey)
            && session.publishableKey.toUtf8().size() >= kPublishableKeyMinimum,
        SyncHTTPFailure::invalidConfiguration);
    const QString issuer = backendEndpoint(session.origin, QStringLiteral("/auth/v1")).toString();
    validateAccessToken(session.accessToken, session.identity, clock.date(), issuer);
    return std::make_shared<const HTTPClient>(HTTPClient { session.origin, issuer, session.publishableKey.toUtf8(),
        session.accessToken, session.identity, &clock, std::move(http) });
}

} // namespace

SyncTransport makeTransport(const SyncHTTPSession& session, const Clock& clock, HttpExchange http)
{
    const Client client = clientFor(session, clock, std::move(http));
    return { [client](const SyncMutation& mutation) { return startMutation(client, mutation); },
        [client](SyncScope scope, qint64 after, int pageSize) { return startPull(client, scope, after, pageSize); } };
}

SyncControlTransport makeControlTransport(const SyncHTTPSession& session, const Clock& clock, HttpExchange http)
{
    const Client client = clientFor(session, clock, std::move(http));
    return { [client](SyncScope scope) { return startEnable(client, scope); },
        [client](const QUuid& recordID, qint64 baseRevision) { return startDelete(client, recordID, baseRevision); },
        [client](const QUuid& recordID) { return startReview(client, recordID); },
        [client] { return startStorageUsage(client); } };
}

} // namespace cantomelle::SyncHTTPTransport
