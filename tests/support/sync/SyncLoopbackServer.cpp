/*
 * Turns each POST of a sync procedure into a reply computed by one in-memory model. A request
 * passes through State::answer, which authorizes it, parses the body, lets honest compute the true
 * reply and shaped spoil it as the test asked, journals an accepted change, and last of all waits
 * if the token's answers are held. Requests and the test's own calls meet in State, whose single
 * mutex guards the model, the per-token settings and the counters. The routes refer to State
 * weakly, so the backend can go on serving after the server object is destroyed.
 */
#include "sync/SyncLoopbackServer.h"

#include "net/AccessToken.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/ReferenceDate.h"
#include "support/net/LoopbackJournal.h"
#include "sync/engine/SyncPrivacyReview.h"
#include "sync/engine/SyncScopeReceipt.h"

#include <QStringList>

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>

namespace cantomelle::test {

namespace {

// The constructor registers a route for each name and syncRequests adds up their hits. honest
// tests for the first five and answers anything else with the storage usage, so a new name needs
// its own branch there.
const std::array<std::string, 6> kProcedures = { "cantomelle_sync_mutate", "cantomelle_sync_pull",
    "cantomelle_enable_sync_scope", "cantomelle_delete_synced_record", "cantomelle_review_synced_record",
    "cantomelle_my_sync_storage" };

// Header names compare without regard to case, as HTTP requires, and the first match wins. A
// missing header and an empty one both come back as an empty string.
std::string headerOf(const LoopbackRequest& request, const std::string& name)
{
    for (const auto& [key, value] : request.headers) {
        if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LoopbackReply jsonReply(int status, QByteArray body)
{
    LoopbackReply reply;
    reply.status = status;
    reply.body = body.toStdString();
    return reply;
}

LoopbackReply refusal(int status)
{
    return jsonReply(status, R"({"message":"refused"})");
}

// The claims the server reads of a bearer token; the signature is never checked here.
struct TokenClaims {
    QUuid sub;
    QString iss;
    double expiresAt = 0;
};

// Reads the middle of the token's three dot-separated pieces. Nothing is thrown to the caller: a
// wrong number of pieces, an undecodable payload or a missing claim all give none, which
// authorized treats as a refusal.
std::optional<TokenClaims> claimsOf(const std::string& token)
{
    const QStringList pieces = QString::fromStdString(token).split(QLatin1Char('.'));
    if (pieces.size() != 3)
        return std::nullopt;
    std::optional<QByteArray> payload = decodeTokenPiece(pieces[1]);
    if (!payload)
        return std::nullopt;
    auto document = JsonDocument::parse(std::move(*payload));
    if (!document || !document->root().isObject())
        return std::nullopt;
    try {
        const JsonObjectReader r(document->root());
        // "exp" counts seconds from 1970 while the server's date counts from 2001, so the offset
        // comes off here: an "exp" of 978307260 becomes 60.
        return TokenClaims { r.uuid("sub"), r.string("iss"), r.number("exp") - ReferenceDate::secondsFrom1970 };
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

std::string bearerOf(const LoopbackRequest& request)
{
    const std::string bearer = headerOf(request, "Authorization");
    const std::string prefix = "Bearer ";
    // rfind limited to position 0 is a starts-with test. "Bearer abc" gives "abc", while "bearer
    // abc" gives an empty token, which authorized refuses.
    return bearer.rfind(prefix, 0) == 0 ? bearer.substr(prefix.size()) : std::string();
}

// The procedures whose answers change the account's records.
bool changes(const std::string& procedure)
{
    return procedure == "cantomelle_sync_mutate" || procedure == "cantomelle_delete_synced_record";
}

std::string otherUuid()
{
    return uuidString(QUuid::createUuid()).toStdString();
}

SyncValue::Kind kindOf(const JsonObjectReader& r)
{
    return readRawValue<SyncValue::Kind>(r, "kind");
}

} // namespace

// Clients are keyed by the whole bearer token, so a device that signs in again under a new token
// starts with no hold and no alteration.
struct SyncLoopbackServer::State {
    // What the test does to the answers of one bearer token.
    struct Client {
        bool hold = false;
        // Answers waiting that have not yet been granted a release. releaseAnswer lowers it, not
        // the thread that wakes.
        int held = 0;
        // Releases granted but not yet used up by a waking answer.
        int releases = 0;
        std::function<void(SyncServerPage&)> alterNextPage;
    };

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, Client> clients;
    SyncServerModel model;
    std::string key;
    QString issuer;
    // While none, a token's expiry is not checked at all.
    std::optional<double> serverDate;
    SyncHostility hostility;
    // Ids of the mutations accepted so far. Privacy deletions carry no request id and are not
    // counted here.
    sync::UuidSet requestIDs;
    qint64 receiptBodyBytes = 0;
    std::optional<LoopbackJournal> journal;

    State(const QUuid& accountID, std::string key, QString issuer)
        : model(accountID), key(std::move(key)), issuer(std::move(issuer))
    {
    }

    LoopbackReply answer(const std::string& procedure, const LoopbackRequest& request);
    bool authorized(const LoopbackRequest& request) const;
    Json honest(const std::string& procedure, const JsonObjectReader& body, Client& client);
    void waitForRelease(std::unique_lock<std::mutex>& lock, Client& client);
    Json mutate(const JsonObjectReader& body);
    Json storageUsage() const;
    LoopbackReply shaped(Json reply) const;
};

// Reads the model and the server date, so the caller must hold the mutex. Expiry is strict: with
// the date at 100, a token expiring at 100 is refused and one expiring at 101 passes.
bool SyncLoopbackServer::State::authorized(const LoopbackRequest& request) const
{
    const std::string token = bearerOf(request);
    if (headerOf(request, "apikey") != key || token.empty())
        return false;
    const std::optional<TokenClaims> claims = claimsOf(token);
    return claims && claims->sub == model.accountID() && claims->iss == issuer
        && (!serverDate || claims->expiresAt > *serverDate);
}

LoopbackReply SyncLoopbackServer::State::answer(const std::string& procedure, const LoopbackRequest& request)
{
    std::unique_lock lock(mutex);
    if (!authorized(request))
        return refusal(401);
    auto document = JsonDocument::parse(QByteArray::fromStdString(request.body));
    if (!document || !document->root().isObject())
        return refusal(400);
    // This reference is still used after waitForRelease has given up the lock. That works because
    // std::map keeps references valid when other tokens are added, and no entry is ever erased.
    Client& client = clients[bearerOf(request)];
    LoopbackReply reply;
    try {
        reply = shaped(honest(procedure, JsonObjectReader(document->root()), client));
        // Reached only if nothing above threw, so a refused change is not recorded. Appending
        // under the same lock keeps the journal in the order in which the model took the changes,
        // which the replay in keepIn depends on.
        if (journal && changes(procedure))
            journal->append(Json { { "procedure", procedure }, { "body", request.body } });
    } catch (const std::exception&) {
        reply = refusal(400);
    }
    // Waiting comes after the model has taken the change, so a client that gives up now has still
    // changed the account. The flag is read once: ending the hold later does not free an answer
    // already waiting. A 400 for a refused procedure waits too, but a 401 or an unparsable body
    // has already returned.
    if (client.hold)
        waitForRelease(lock, client);
    return reply;
}

void SyncLoopbackServer::State::waitForRelease(std::unique_lock<std::mutex>& lock, Client& client)
{
    ++client.held;
    // The wait gives up the mutex, so other requests and the test can proceed. With two answers
    // waiting, one release makes held 1 and releases 1; both threads wake, the first takes the
    // release and the second goes back to waiting.
    released.wait(lock, [&] { return stopping || client.releases > 0; });
    // When the server is stopping there may be no release to take, and the count must not fall
    // below zero.
    if (client.releases > 0)
        --client.releases;
}

// Computes the reply before any hostility, changing the model where the procedure does. It throws
// on a body it cannot read, and neither locks nor journals, so answer and keepIn can both call it
// with the mutex held.
Json SyncLoopbackServer::State::honest(const std::string& procedure, const JsonObjectReader& body, Client& client)
{
    if (procedure == "cantomelle_sync_mutate")
        return mutate(body);
    if (procedure == "cantomelle_sync_pull") {
        const qint64 pageSize = body.integer("page_size");
        // Checked as 64 bits before the cast to int below, so a huge size is refused rather than
        // wrapped into range.
        if (pageSize < 1 || pageSize > 100)
            throw SyncServerModel::Refused("a page size out of range");
        SyncServerPage page
            = model.pull(readRawValue<SyncScope>(body, "scope"), body.integer("after_revision"), int(pageSize));
        // Taking the function out makes the alteration apply to one page only. A pull refused
        // before this point leaves it for the next. It runs under the mutex, so it must not call
        // back into the server.
        if (const auto alter = std::exchange(client.alterNextPage, nullptr))
            alter(page);
        return page.toJson();
    }
    if (procedure == "cantomelle_enable_sync_scope")
        return SyncScopeReceipt { model.accountID(), readRawValue<SyncScope>(body, "scope"), true }.toJson();
    if (procedure == "cantomelle_delete_synced_record")
        return model.privacyDelete(body.uuid("record_id"), body.integer("base_revision")).toJson();
    if (procedure == "cantomelle_review_synced_record")
        return model.review(body.uuid("record_id")).toJson();
    return storageUsage();
}

Json SyncLoopbackServer::State::mutate(const JsonObjectReader& body)
{
    // The account comes from the model, not the body: authorized has already matched the token to
    // it.
    SyncMutation mutation { body.uuid("request_id"), model.accountID(), body.uuid("record_id"), kindOf(body),
        body.integer("base_revision") };
    const QString action = body.string("action");
    if (action == QLatin1String("put")) {
        mutation.action = SyncMutation::Put { body.decode("value", SyncValue::fromJson) };
    } else {
        // A delete sets no action and relies on the one a new SyncMutation starts with.
        if (action == QLatin1String("restore"))
            mutation.action = SyncMutation::Restore {};
        else if (action != QLatin1String("delete"))
            throw SyncServerModel::Refused("an unknown action");
        // The wire carries no expected value: the model's is the value at the base revision.
        for (const SyncRecord& revision : model.historyOf(mutation.recordID)) {
            if (revision.revision == mutation.baseRevision && revision.value())
                mutation.expectedValue = *revision.value();
        }
    }
    // Looked up before the model runs but inserted only after it, so a mutation that throws leaves
    // no identity behind. Sending an accepted id twice with a 200-byte reply adds 200 bytes once.
    const bool known = requestIDs.contains(mutation.id);
    const Json reply = model.mutate(mutation).toJson();
    if (!known) {
        requestIDs.insert(mutation.id);
        receiptBodyBytes += JsonWriter::writeOrThrow(reply).size();
    }
    return reply;
}

Json SyncLoopbackServer::State::storageUsage() const
{
    qint64 active = 0, deleted = 0, purged = 0, activeBytes = 0, deletedBytes = 0;
    for (const auto& [id, record] : model.records()) {
        // Sizes are those of the value written as JSON; a record without a value counts as 0
        // bytes.
        const qint64 bytes = record.value() ? JsonWriter::writeOrThrow(record.value()->toJson()).size() : 0;
        if (record.isActive()) {
            ++active;
            activeBytes += bytes;
        } else if (record.isDeleted()) {
            ++deleted;
            deletedBytes += bytes;
        } else {
            ++purged;
        }
    }
    // Each accepted request id has one receipt, so the same number serves for both counts. Three
    // ids report 96 hash bytes.
    const qint64 requests = qint64(requestIDs.size());
    return { { "accountID", toJson(model.accountID()) }, { "measurement", "json_utf8_v1" },
        { "activeRecords", active }, { "deletedRecords", deleted }, { "purgedIdentities", purged },
        { "activeValueBytes", activeBytes }, { "deletedValueBytes", deletedBytes },
        { "requestIdentities", requests }, { "receiptBodies", requests }, { "receiptBodyBytes", receiptBodyBytes },
        { "requestHashBytes", 32 * requests } };
}

// Works in two steps because some hostilities change fields and others change bytes: the first
// switch edits the JSON, the second the written reply. A field hostility is applied whatever the
// procedure, so a key the reply lacks is added to it.
LoopbackReply SyncLoopbackServer::State::shaped(Json reply) const
{
    using Kind = SyncHostility::Kind;
    using Mode = LoopbackReply::Mode;
    switch (hostility.kind) {
    case Kind::otherAccount:
        reply["accountID"] = otherUuid();
        break;
    case Kind::otherOperation:
        reply["operationID"] = otherUuid();
        break;
    case Kind::otherScope:
        reply["scope"] = reply["scope"] == "library" ? "history" : "library";
        break;
    case Kind::otherAfter:
        // A reply without a numeric "after" makes get throw, which answer turns into a 400.
        reply["after"] = reply["after"].get<qint64>() + 1;
        break;
    case Kind::otherRecord:
        reply["id"] = otherUuid();
        break;
    case Kind::notEnabled:
        reply["enabled"] = false;
        break;
    case Kind::extraKey:
        reply["note"] = "x";
        break;
    default:
        break;
    }
    LoopbackReply out = jsonReply(200, JsonWriter::writeOrThrow(reply, JsonWriteOptions { .escapeSlashes = false }));
    switch (hostility.kind) {
    case Kind::status:
        // Only the reply is replaced. The model has already taken the change, so the client sees a
        // failure for something that was done.
        out = refusal(hostility.status);
        if (hostility.status >= 300 && hostility.status < 400)
            out.headers.push_back({ "Location", hostility.elsewhere });
        break;
    case Kind::contentType:
        out.contentType = hostility.contentType;
        break;
    case Kind::truncated:
        // Integer division: 101 bytes keep the first 50.
        out.body.resize(out.body.size() / 2);
        break;
    case Kind::sized:
        // Trailing spaces leave the JSON valid, so only its size is unusual. A 40-byte body with
        // `bytes` at 1000 gains 960 spaces; a `bytes` below the body's length cuts it instead.
        out.body.resize(hostility.bytes, ' ');
        out.mode = hostility.streamed ? Mode::chunked : Mode::whole;
        break;
    case Kind::heldBeforeHead:
        out.mode = Mode::heldBeforeHead;
        break;
    case Kind::heldMidBody:
        out.mode = Mode::heldMidBody;
        break;
    case Kind::dripped:
        out.mode = Mode::dripped;
        break;
    case Kind::reset:
        out.mode = Mode::closedMidBody;
        break;
    default:
        break;
    }
    return out;
}

SyncLoopbackServer::SyncLoopbackServer(LoopbackBackend& backend, const QUuid& accountID, const QString& publishableKey)
    : m_backend(backend), m_state(std::make_shared<State>(
        accountID, publishableKey.toStdString(), backend.url(QStringLiteral("/auth/v1")).toString()))
{
    for (const std::string& procedure : kProcedures) {
        // A strong pointer would keep State alive for as long as the backend has the route. The
        // one locked inside the handler lasts for the request, so State outlives the server object
        // while an answer is still on its way out.
        std::weak_ptr<State> weak = m_state;
        backend.answer("POST", pathOf(procedure), [weak, procedure](const LoopbackRequest& request) {
            const std::shared_ptr<State> state = weak.lock();
            return state ? state->answer(procedure, request) : refusal(404);
        });
    }
}

SyncLoopbackServer::~SyncLoopbackServer()
{
    {
        // Set under the mutex so that a waiter cannot test the condition, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->released.notify_all();
}

void SyncLoopbackServer::setServerDate(std::optional<double> date)
{
    std::lock_guard lock(m_state->mutex);
    m_state->serverDate = date;
}

void SyncLoopbackServer::setHostility(SyncHostility hostility)
{
    std::lock_guard lock(m_state->mutex);
    m_state->hostility = std::move(hostility);
}

void SyncLoopbackServer::edit(const std::function<void(SyncServerModel&)>& edit)
{
    // The mutex is not recursive, so `edit` must not call other methods of this server.
    std::lock_guard lock(m_state->mutex);
    edit(m_state->model);
}

SyncServerModel SyncLoopbackServer::model() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->model;
}

void SyncLoopbackServer::holdAnswers(const QString& token, bool hold)
{
    std::lock_guard lock(m_state->mutex);
    // Creates the entry if needed, so a hold can be set before the token's first request.
    m_state->clients[token.toStdString()].hold = hold;
}

int SyncLoopbackServer::heldAnswers(const QString& token) const
{
    std::lock_guard lock(m_state->mutex);
    const auto client = m_state->clients.find(token.toStdString());
    return client == m_state->clients.end() ? 0 : client->second.held;
}

void SyncLoopbackServer::releaseAnswer(const QString& token)
{
    {
        std::lock_guard lock(m_state->mutex);
        State::Client& client = m_state->clients[token.toStdString()];
        // Without this check a release given too early would be saved up and let a later answer
        // straight through.
        if (client.held == 0)
            return;
        --client.held;
        ++client.releases;
    }
    m_state->released.notify_all();
}

void SyncLoopbackServer::alterNextPage(const QString& token, std::function<void(SyncServerPage&)> alter)
{
    std::lock_guard lock(m_state->mutex);
    m_state->clients[token.toStdString()].alterNextPage = std::move(alter);
}

std::vector<LoopbackRequest> SyncLoopbackServer::requests(const std::string& procedure) const
{
    std::vector<LoopbackRequest> out;
    for (LoopbackRequest& request : m_backend.requests()) {
        if (request.path == pathOf(procedure))
            out.push_back(std::move(request));
    }
    return out;
}

void SyncLoopbackServer::keepIn(const QString& path)
{
    std::lock_guard lock(m_state->mutex);
    // The replay calls honest directly, so nothing is authorized, spoiled, held or appended a
    // second time. It also restores the request ids, so a mutation retried after a restart is
    // still known.
    m_state->journal.reset();
    const LoopbackJournal journal(path);
    // A client of its own, so the replay touches no token's settings.
    State::Client replaying;
    for (const Json& entry : journal.entries()) {
        const auto procedure = entry.find("procedure");
        const auto body = entry.find("body");
        if (procedure == entry.end() || !procedure->is_string() || body == entry.end() || !body->is_string())
            continue;
        auto document = JsonDocument::parse(QByteArray::fromStdString(body->get<std::string>()));
        if (!document || !document->root().isObject())
            continue;
        try {
            m_state->honest(procedure->get<std::string>(), JsonObjectReader(document->root()), replaying);
        } catch (const std::exception&) {
            // A change the model refuses now was refused then too.
        }
    }
    m_state->journal.emplace(path);
}

int SyncLoopbackServer::syncRequests() const
{
    int count = 0;
    for (const std::string& procedure : kProcedures)
        count += m_backend.hits(pathOf(procedure));
    return count;
}

} // namespace cantomelle::test
