/*
 * Checks the HTTP sync transports against a scripted loopback server: the bytes they send, the
 * replies they accept, and how failures, time-outs and cancels come out. The SyncHTTP fixture
 * seeds one record and mints the token its transports use; call starts a procedure, finish awaits
 * it through collect, and outcomeName turns the result into a string that tables can compare.
 * Tests that hold a reply back pass a callback, run between the start and the wait, which moves a
 * manual clock or cancels. Hostility has to be set on the server before the request starts.
 */
#include "net/AccessToken.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "sync/SyncLoopbackServer.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/engine/SyncPrivacyReview.h"
#include "sync/http/SyncHTTPTransport.h"
#include "runtime/ReferenceDate.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackTest.h"
#include "support/net/TokenMint.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;
using Hostile = SyncHostility::Kind;

namespace {

const QUuid kAccount("{3b9d6c1e-2f4a-4e8b-9c7d-5a1b2c3d4e5f}");
const QUuid kSession("{8e7d6c5b-4a39-4b2c-9d1e-0f1a2b3c4d5e}");
const QUuid kRecord("{a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d}");
const QUuid kNewRecord("{b2c3d4e5-f6a7-4b8c-9d0e-1f2a3b4c5d6e}");
const QUuid kOperation("{c3d4e5f6-a7b8-4c9d-8e1f-2a3b4c5d6e7f}");
const QString kKey = QStringLiteral("sb_publishable_planted_sync_key_3e9a");
// The largest reply body, in bytes, that the transports accept: the table expects this size to
// pass and one byte more to fail as too large.
constexpr std::size_t kCap = 2'162'688;

enum class Procedure { mutate, pull, enable, remove, review, storage };

// The tests look up recorded requests on the server by these names, so one that differs from what
// the client calls would count as no hits.
const char* procedureName(Procedure p)
{
    switch (p) {
    case Procedure::mutate:
        return "cantomelle_sync_mutate";
    case Procedure::pull:
        return "cantomelle_sync_pull";
    case Procedure::enable:
        return "cantomelle_enable_sync_scope";
    case Procedure::remove:
        return "cantomelle_delete_synced_record";
    case Procedure::review:
        return "cantomelle_review_synced_record";
    case Procedure::storage:
        return "cantomelle_my_sync_storage";
    }
    return "";
}

// A null pointer means success. The specific handlers stand before std::exception because handlers
// are tried in order, and something thrown that is not a std::exception would escape from here. A
// reply over the size limit reads "invalidResponse (too large)", which tells it apart from other
// invalid replies.
std::string outcomeName(const std::exception_ptr& error)
{
    if (!error)
        return "ok";
    try {
        std::rethrow_exception(error);
    } catch (const SyncHTTPFailureError& e) {
        return std::string(caseName(e.failure())) + (e.tooLarge() ? " (too large)" : "");
    } catch (const Cancelled&) {
        return "cancelled";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

// Holds how one awaited request ended. The name is drawn from error alone, so it also reads "ok"
// before the request is done; look at done or value first.
template <class V> struct Outcome {
    bool done = false;
    std::optional<V> value;
    std::exception_ptr error;
    std::string name() const { return outcomeName(error); }
};

// The request and token are taken by value because the coroutine goes on after the call returns,
// while the Outcome behind the pointer must outlive it. A QCoro task begins running at once, so
// the request is being awaited by the time the caller gets the task back.
template <class V> QCoro::Task<void> collect(SyncRequest<V> request, CancelToken token, Outcome<V>* into)
{
    try {
        auto pending = awaitResult(std::move(request), token);
        into->value.emplace(co_await std::move(pending));
    } catch (...) {
        // Whatever is thrown, cancellation included, is kept as data, so tests compare it by name
        // and it does not surface from the task.
        into->error = std::current_exception();
    }
    // Set last, so that a loop waiting for done finds the value or the error already in place.
    into->done = true;
}

// A put of a record the server does not hold yet, hence base revision 0. The slashes in its value
// let the body test see that they go out unescaped.
SyncMutation putMutation()
{
    return SyncMutation { kOperation, kAccount, kNewRecord, SyncValue::Kind::vocabulary, 0,
        SyncMutation::Put { SyncValue(SyncValue::Vocabulary { QStringLiteral("a/b"), QStringLiteral("A/B") }) } };
}

class SyncHTTP : public LoopbackTest {
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the backend is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        token = mint(expiresAt);
        // The seed goes straight into the model, so it adds nothing to the request counts, and it
        // takes revision 1. A test's first put therefore gets revision 2.
        server.edit([](SyncServerModel& model) {
            model.mutate(SyncMutation { QUuid::createUuid(), kAccount, kRecord, SyncValue::Kind::vocabulary, 0,
                SyncMutation::Put { SyncValue(SyncValue::Vocabulary { QStringLiteral("held"), QStringLiteral("Held") }) } });
        });
    }

    // Takes the expiry in seconds from the reference date, as sessions hold it, and shifts it to
    // the 1970 base that token claims use.
    QString mint(double expiry, const QUuid& session = kSession) const
    {
        return mintAccessToken(MintedClaims { kAccount, session, backend.url(QStringLiteral("/auth/v1")).toString(),
            QStringLiteral("authenticated"), expiry + ReferenceDate::secondsFrom1970 });
    }

    // The identity repeats the claims minted into token. If the session ID or the expiry differs
    // between the two, the factories refuse the session.
    SyncHTTPSession session() const
    {
        return { backend.url(QString()), kKey, token, { kAccount, kSession, expiresAt } };
    }
    HttpExchange http() const { return HttpExchange(HttpTrust { { backend.certificate() } }); }
    // A request must not need its transport to stay alive: tests start one on the temporary
    // returned here and await it after that temporary is gone.
    SyncTransport transport() const { return SyncHTTPTransport::makeTransport(session(), clock, http()); }
    SyncControlTransport control() const { return SyncHTTPTransport::makeControlTransport(session(), clock, http()); }

    template <class V> Outcome<V> await(SyncRequest<V> request, CancelToken cancel = {})
    {
        Outcome<V> out;
        QCoro::Task<void> waiting = collect(std::move(request), cancel, &out);
        EXPECT_TRUE(processEventsUntil([&] { return out.done; }));
        return out;
    }

    // Starts one request of `p` and awaits it; a start that throws gives its failure.
    std::string call(Procedure p, const std::function<void()>& meanwhile = {}, CancelToken cancel = {})
    {
        // The start runs while the argument to finish is being evaluated, so what it throws is
        // caught here and named in the same way as a failure of the awaited request. The returned
        // string does not tell the two apart.
        try {
            switch (p) {
            case Procedure::mutate:
                return finish(transport().startMutation(putMutation()), meanwhile, cancel);
            case Procedure::pull:
                return finish(transport().startPull(SyncScope::library, 0, syncPullPageSize), meanwhile, cancel);
            case Procedure::enable:
                return finish(control().startEnable(SyncScope::library), meanwhile, cancel);
            case Procedure::remove:
                return finish(control().startDelete(kRecord, 1), meanwhile, cancel);
            case Procedure::review:
                return finish(control().startReview(kRecord), meanwhile, cancel);
            case Procedure::storage:
                return finish(control().startStorageUsage(), meanwhile, cancel);
            }
        } catch (...) {
            return outcomeName(std::current_exception());
        }
        return "";
    }

    // Works as await does, but gives the outcome's name and lets meanwhile act while the request
    // is pending. An ASSERT that fails inside meanwhile leaves just that callback, and the wait
    // below still takes place.
    template <class V>
    std::string finish(SyncRequest<V> request, const std::function<void()>& meanwhile, CancelToken cancel)
    {
        Outcome<V> out;
        QCoro::Task<void> waiting = collect(std::move(request), cancel, &out);
        if (meanwhile)
            meanwhile();
        EXPECT_TRUE(processEventsUntil([&] { return out.done; }));
        return out.name();
    }

    int hits(Procedure p) const { return int(server.requests(procedureName(p)).size()); }

    // Searches the test's home directory and the captured log messages for the bytes of the token
    // and the key, and wants no place found.
    void expectNoSecretShown() const
    {
        EXPECT_EQ(placesHolding({ token.toUtf8(), kKey.toUtf8() }, home.path(), log.messages()), QStringList());
    }

    // Moves the clock to just before `seconds` from now, where the request must still run, then to it.
    void expireAfter(double seconds, const bool& done)
    {
        clock.advance(Seconds(seconds - 0.001));
        EXPECT_FALSE(done) << "ended before its time-out";
        clock.advance(Seconds(0.001));
    }

    // One hour after the manual clock's start date, in reference-date seconds. The token and the
    // session both take their expiry from it, so they agree.
    double expiresAt = ManualClock::kStartDate + 3600;
    QString token;
    SyncLoopbackServer server { backend, kAccount, kKey };
};

// expected is compared with what outcomeName gives, so it must use the same wording, down to the
// "(too large)" suffix.
struct HostileCase {
    std::string name;
    Procedure procedure;
    SyncHostility hostility;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of a dump of its bytes.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

SyncHostility status(int code)
{
    return { .kind = Hostile::status, .status = code };
}

SyncHostility sized(std::size_t bytes, bool streamed)
{
    return { .kind = Hostile::sized, .bytes = bytes, .streamed = streamed };
}

// Crosses the common replies with the six procedures and adds the ones that suit a single
// procedure: 6 times 18 plus 11 gives 119 cases. Label and reply name are joined, as in
// pull_status_201. The result becomes a test name, so it must be unique and made of letters,
// digits and underscores.
std::vector<HostileCase> hostileCases()
{
    const std::vector<std::pair<std::string, Procedure>> procedures = { { "mutate", Procedure::mutate },
        { "pull", Procedure::pull }, { "enable", Procedure::enable }, { "delete", Procedure::remove },
        { "review", Procedure::review }, { "storage", Procedure::storage } };
    const std::string invalid = "invalidResponse";
    const std::string tooLarge = "invalidResponse (too large)";
    // 201 and 204 are failures here although they lie in the 2xx range. The content type is
    // compared without regard to case, and a body exactly at the cap passes in both the declared
    // and the streamed form.
    const std::vector<std::tuple<std::string, SyncHostility, std::string>> common = {
        { "honest", {}, "ok" },
        { "another_account", { .kind = Hostile::otherAccount }, invalid },
        { "status_201", status(201), "unavailable" },
        { "status_204", status(204), "unavailable" },
        { "status_302_elsewhere", status(302), invalid },
        { "status_401", status(401), "notAuthorized" },
        { "status_403", status(403), "notAuthorized" },
        { "status_404", status(404), "rejected" },
        { "status_429", status(429), "rateLimited" },
        { "status_500", status(500), "unavailable" },
        { "text_json", { .kind = Hostile::contentType, .contentType = "text/json" }, invalid },
        { "json_in_capitals", { .kind = Hostile::contentType, .contentType = "APPLICATION/JSON" }, "ok" },
        { "truncated", { .kind = Hostile::truncated }, invalid },
        { "cap_declared", sized(kCap, false), "ok" },
        { "cap_streamed", sized(kCap, true), "ok" },
        { "cap_plus_one_declared", sized(kCap + 1, false), tooLarge },
        { "cap_plus_one_streamed", sized(kCap + 1, true), tooLarge },
        { "reset_mid_body", { .kind = Hostile::reset }, "unavailable" },
    };
    // Mostly replies that answer something other than what was asked. An added key is let through
    // in a mutation's reply, while a delete, review or storage reply with one is invalid.
    const std::vector<std::tuple<Procedure, std::string, SyncHostility, std::string>> own = {
        { Procedure::mutate, "another_operation", { .kind = Hostile::otherOperation }, invalid },
        { Procedure::mutate, "an_extra_key", { .kind = Hostile::extraKey }, "ok" },
        { Procedure::pull, "another_scope", { .kind = Hostile::otherScope }, invalid },
        { Procedure::pull, "another_after", { .kind = Hostile::otherAfter }, invalid },
        { Procedure::enable, "another_scope", { .kind = Hostile::otherScope }, invalid },
        { Procedure::enable, "not_enabled", { .kind = Hostile::notEnabled }, invalid },
        { Procedure::remove, "another_record", { .kind = Hostile::otherRecord }, invalid },
        { Procedure::remove, "an_extra_receipt_key", { .kind = Hostile::extraKey }, invalid },
        { Procedure::review, "another_record", { .kind = Hostile::otherRecord }, invalid },
        { Procedure::review, "an_extra_key", { .kind = Hostile::extraKey }, invalid },
        { Procedure::storage, "a_twelfth_key", { .kind = Hostile::extraKey }, invalid },
    };
    std::vector<HostileCase> out;
    for (const auto& [procedureLabel, procedure] : procedures) {
        for (const auto& [name, hostility, expected] : common)
            out.push_back({ procedureLabel + "_" + name, procedure, hostility, expected });
        for (const auto& [p, name, hostility, expected] : own) {
            if (p == procedure)
                out.push_back({ procedureLabel + "_" + name, procedure, hostility, expected });
        }
    }
    return out;
}

class SyncHTTPHostile : public SyncHTTP, public ::testing::WithParamInterface<HostileCase> { };

TEST_P(SyncHTTPHostile, GivesItsFailureOnce)
{
    const HostileCase& c = GetParam();
    // The parameter is const, so a copy receives the redirect target. The table cannot hold that
    // URL itself, because it is built outside the fixture that owns the other backend.
    SyncHostility hostility = c.hostility;
    hostility.elsewhere = other.url(QStringLiteral("/landed")).toString().toStdString();
    server.setHostility(hostility);
    const SyncServerModel before = server.model();

    EXPECT_EQ(call(c.procedure), c.expected);
    // Two hits would mean a retry, and none a failure made up on the client's side. The total
    // below also catches a request sent to a different procedure.
    EXPECT_EQ(hits(c.procedure), 1) << "retried or never sent";
    EXPECT_EQ(server.syncRequests(), 1);
    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    // These are the reads, which must leave the records as they were. An honest mutate or delete
    // does change them, so the writing procedures are left out.
    if (c.procedure == Procedure::pull || c.procedure == Procedure::review || c.procedure == Procedure::storage) {
        EXPECT_EQ(server.model().records(), before.records());
    }
    expectNoSecretShown();
}

INSTANTIATE_TEST_SUITE_P(Table, SyncHTTPHostile, ::testing::ValuesIn(hostileCases()),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// start is given both transports and a runner; a row uses whichever transport has its procedure
// and hands the runner a function that waits for the request. body holds the exact bytes expected,
// key order included.
struct BodyCase {
    const char* name;
    Procedure procedure;
    std::function<void(const SyncTransport&, const SyncControlTransport&, std::function<void(std::function<void()>)>)>
        start;
    std::string body;
};

void PrintTo(const BodyCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string id(const QUuid& uuid)
{
    return uuidString(uuid).toStdString();
}

// Aims at the seeded record at its revision 1. Actions other than a put also get the seeded value
// as expectedValue, which the expected bodies show is not sent.
SyncMutation withAction(SyncMutation::Action action, SyncValue::Kind kind = SyncValue::Kind::vocabulary)
{
    SyncMutation m = putMutation();
    m.recordID = kRecord;
    m.kind = kind;
    m.baseRevision = 1;
    m.action = std::move(action);
    // action has been moved from by now, so the check has to look at m.action.
    if (!std::holds_alternative<SyncMutation::Put>(m.action))
        m.expectedValue = SyncValue(SyncValue::Vocabulary { QStringLiteral("held"), QStringLiteral("Held") });
    return m;
}

class SyncHTTPBody : public SyncHTTP, public ::testing::WithParamInterface<BodyCase> { };

// Each start is awaited to its end, whatever the server made of it; only the bytes sent count.
template <class V> std::function<void()> awaiting(SyncRequest<V> request)
{
    // The caller has already started the request, so this function just waits for it. It holds its
    // own copy of the request, which keeps it usable after awaiting has returned.
    return [request] {
        auto out = std::make_shared<Outcome<V>>();
        QCoro::Task<void> waiting = collect(request, CancelToken(), out.get());
        processEventsUntil([out] { return out->done; });
    };
}

TEST_P(SyncHTTPBody, IsSentByteForByte)
{
    const BodyCase& c = GetParam();
    // The runner calls the waiting function on the spot, so the exchange is over before the
    // recorded requests are read.
    c.start(transport(), control(), [](const std::function<void()>& run) { run(); });
    const std::vector<LoopbackRequest> seen = server.requests(procedureName(c.procedure));
    // An ASSERT and not an EXPECT, since the lines below index the first request.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, c.body);
    EXPECT_EQ(seen[0].method, "POST");
    // A missing header gives "(none)", so the comparison fails with a readable message instead of
    // dereferencing the end iterator.
    const auto header = [&](const std::string& name) {
        const auto found = seen[0].headers.find(name);
        return found == seen[0].headers.end() ? std::string("(none)") : found->second;
    };
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("Accept"), "application/json");
    EXPECT_EQ(header("apikey"), kKey.toStdString());
    EXPECT_EQ(header("Authorization"), "Bearer " + token.toStdString());
    EXPECT_EQ(seen[0].headers.count("Cookie"), 0u);
}

// The bodies are spelled out as text and not built with a JSON encoder, so a change in key order,
// spacing or escaping shows up as a failure.
INSTANTIATE_TEST_SUITE_P(Table, SyncHTTPBody,
    ::testing::Values(
        BodyCase { "put_with_slashes", Procedure::mutate,
            [](const SyncTransport& t, const SyncControlTransport&, auto run) {
                run(awaiting(t.startMutation(putMutation())));
            },
            R"({"request_id":")" + id(kOperation) + R"(","record_id":")" + id(kNewRecord)
                + R"(","kind":"vocabulary","base_revision":0,"action":"put","value":{"vocabulary":{"spoken":"a/b","written":"A/B"}}})" },
        BodyCase { "put_of_a_dated_value", Procedure::mutate,
            [](const SyncTransport& t, const SyncControlTransport&, auto run) {
                SyncMutation m = putMutation();
                m.kind = SyncValue::Kind::dictation;
                // The accented letter must go out as its two UTF-8 bytes, not as an escape. The
                // empty optional is left out of the object altogether, and the date stays at 12.5
                // with no shift to 1970.
                m.action = SyncMutation::Put { SyncValue(SyncValue::Dictation { QStringLiteral("Hi \u00e9"), std::nullopt, 12.5 }) };
                run(awaiting(t.startMutation(m)));
            },
            R"({"request_id":")" + id(kOperation) + R"(","record_id":")" + id(kNewRecord)
                + "\",\"kind\":\"dictation\",\"base_revision\":0,\"action\":\"put\",\"value\":{\"dictation\":{\"text\":"
                  "\"Hi \xc3\xa9\",\"createdAt\":12.5}}}" },
        BodyCase { "delete_without_a_value", Procedure::mutate,
            [](const SyncTransport& t, const SyncControlTransport&, auto run) {
                run(awaiting(t.startMutation(withAction(SyncMutation::Delete {}))));
            },
            R"({"request_id":")" + id(kOperation) + R"(","record_id":")" + id(kRecord)
                + R"(","kind":"vocabulary","base_revision":1,"action":"delete"})" },
        BodyCase { "restore_without_a_value", Procedure::mutate,
            [](const SyncTransport& t, const SyncControlTransport&, auto run) {
                run(awaiting(t.startMutation(withAction(SyncMutation::Restore {}))));
            },
            R"({"request_id":")" + id(kOperation) + R"(","record_id":")" + id(kRecord)
                + R"(","kind":"vocabulary","base_revision":1,"action":"restore"})" },
        BodyCase { "pull_from_zero", Procedure::pull,
            [](const SyncTransport& t, const SyncControlTransport&, auto run) {
                // syncPullPageSize has to be 100 for this row to hold, as the expected body spells
                // the number out.
                run(awaiting(t.startPull(SyncScope::library, 0, syncPullPageSize)));
            },
            R"({"scope":"library","after_revision":0,"page_size":100})" },
        BodyCase { "pull_of_a_smaller_page", Procedure::pull,
            [](const SyncTransport& t, const SyncControlTransport&, auto run) {
                run(awaiting(t.startPull(SyncScope::history, 42, 3)));
            },
            R"({"scope":"history","after_revision":42,"page_size":3})" },
        BodyCase { "enable", Procedure::enable,
            [](const SyncTransport&, const SyncControlTransport& c, auto run) {
                run(awaiting(c.startEnable(SyncScope::preferences)));
            },
            R"({"scope":"preferences"})" },
        BodyCase { "delete_record", Procedure::remove,
            [](const SyncTransport&, const SyncControlTransport& c, auto run) {
                run(awaiting(c.startDelete(kRecord, 1)));
            },
            R"({"record_id":")" + id(kRecord) + R"(","base_revision":1})" },
        BodyCase { "review", Procedure::review,
            [](const SyncTransport&, const SyncControlTransport& c, auto run) { run(awaiting(c.startReview(kRecord))); },
            R"({"record_id":")" + id(kRecord) + R"("})" },
        BodyCase { "storage_usage", Procedure::storage,
            [](const SyncTransport&, const SyncControlTransport& c, auto run) { run(awaiting(c.startStorageUsage())); },
            "{}" }),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST_F(SyncHTTP, HonestRepliesComeBackAsTheServerSentThem)
{
    const Outcome<SyncServerReply> put = await(transport().startMutation(putMutation()));
    ASSERT_TRUE(put.value) << put.name();
    EXPECT_EQ(put.value->status, SyncServerReply::Status::applied);
    // Revisions count across the account and not per record: the seed took 1, so the first write
    // of this new record gets 2. The pull below then finds both changes, through revision 2.
    EXPECT_EQ(put.value->record->revision, 2);

    const Outcome<SyncServerPage> page = await(transport().startPull(SyncScope::library, 0, syncPullPageSize));
    ASSERT_TRUE(page.value) << page.name();
    EXPECT_EQ(page.value->through, 2);
    EXPECT_EQ(page.value->changes.size(), 2u);

    const Outcome<SyncPrivacyReview> review = await(control().startReview(kRecord));
    ASSERT_TRUE(review.value) << review.name();
    EXPECT_TRUE(std::holds_alternative<SyncPrivacyReview::Active>(review.value->result));

    // The base is this record's own revision, still 1, although the account's latest is 2 by now.
    // The deletion takes the next number, 3.
    const Outcome<SyncPrivacyReceipt> removed = await(control().startDelete(kRecord, 1));
    ASSERT_TRUE(removed.value) << removed.name();
    EXPECT_EQ(removed.value->status, SyncPrivacyReceipt::Status::deleted);
    EXPECT_EQ(removed.value->revision, 3);

    const Outcome<SyncStorageUsage> usage = await(control().startStorageUsage());
    ASSERT_TRUE(usage.value) << usage.name();
    // The record put above is the active one. The seeded record has been deleted but still counts,
    // as the deleted one.
    EXPECT_EQ(usage.value->activeRecords, 1);
    EXPECT_EQ(usage.value->deletedRecords, 1);
}

TEST_F(SyncHTTP, EveryAwaiterGetsTheOneOutcome)
{
    // Both awaiters work on copies of this one request, so its single exchange has to serve them
    // both.
    const SyncRequest<SyncServerPage> request = transport().startPull(SyncScope::library, 0, syncPullPageSize);
    Outcome<SyncServerPage> first, second;
    QCoro::Task<void> a = collect(request, CancelToken(), &first);
    QCoro::Task<void> b = collect(request, CancelToken(), &second);
    ASSERT_TRUE(processEventsUntil([&] { return first.done && second.done; }));
    ASSERT_TRUE(first.value && second.value) << first.name() << second.name();
    EXPECT_EQ(*first.value, *second.value);
    // After the outcome a late awaiter gets it at once, and a cancel changes nothing.
    request.cancel();
    const Outcome<SyncServerPage> late = await(request);
    EXPECT_EQ(late.value, first.value) << late.name();
    // Three awaits and a late cancel have still cost one request.
    EXPECT_EQ(hits(Procedure::pull), 1);
}

struct InputCase {
    const char* name;
    std::function<void(const SyncTransport&, const SyncControlTransport&)> start;
    std::string expected = "invalidRequest";
};

void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.name;
}

class SyncHTTPInput : public SyncHTTP, public ::testing::WithParamInterface<InputCase> { };

TEST_P(SyncHTTPInput, IsRefusedBeforeAnythingIsSent)
{
    const InputCase& c = GetParam();
    // Stays in place if the start does not throw, so a failed check reads "started" against the
    // expected name.
    std::string got = "started";
    try {
        c.start(transport(), control());
    } catch (...) {
        got = outcomeName(std::current_exception());
    }
    EXPECT_EQ(got, c.expected);
    // Lets queued work run first, so that a request sent after the start returned would still be
    // counted.
    runUntilIdle();
    EXPECT_EQ(server.syncRequests(), 0);
}

// The numeric rows sit just outside the limits: revision -1, and page sizes 0 and 101. Other tests
// show revision 0 and a page of 100 going through.
INSTANTIATE_TEST_SUITE_P(Table, SyncHTTPInput,
    ::testing::Values(
        InputCase { "mutation_of_another_account",
            [](const SyncTransport& t, const SyncControlTransport&) {
                SyncMutation m = putMutation();
                // A well-formed ID, but not that of the account the session belongs to.
                m.accountID = kSession;
                t.startMutation(m);
            } },
        InputCase { "negative_base_revision",
            [](const SyncTransport& t, const SyncControlTransport&) {
                SyncMutation m = putMutation();
                m.baseRevision = -1;
                t.startMutation(m);
            } },
        InputCase { "put_of_another_kind",
            [](const SyncTransport& t, const SyncControlTransport&) {
                SyncMutation m = putMutation();
                // m.kind is still vocabulary, so the kind and the value no longer agree.
                m.action = SyncMutation::Put { SyncValue(SyncValue::Snippet { QStringLiteral("p"), QStringLiteral("t") }) };
                t.startMutation(m);
            } },
        InputCase { "put_breaking_a_value_rule",
            [](const SyncTransport& t, const SyncControlTransport&) {
                SyncMutation m = putMutation();
                // The first text is a single NUL character, which the value rules are expected to
                // refuse on the device.
                m.action = SyncMutation::Put { SyncValue(SyncValue::Vocabulary { QString(QChar(u'\0')), QStringLiteral("x") }) };
                t.startMutation(m);
            } },
        InputCase { "pull_after_minus_one",
            [](const SyncTransport& t, const SyncControlTransport&) { t.startPull(SyncScope::library, -1, 100); } },
        InputCase { "pull_of_no_records",
            [](const SyncTransport& t, const SyncControlTransport&) { t.startPull(SyncScope::library, 0, 0); } },
        InputCase { "pull_of_101_records",
            [](const SyncTransport& t, const SyncControlTransport&) { t.startPull(SyncScope::library, 0, 101); } },
        InputCase { "delete_at_minus_one",
            [](const SyncTransport&, const SyncControlTransport& c) { c.startDelete(kRecord, -1); } }),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(SyncHTTP, TheLargestValueGoesOut)
{
    // A snippet whose value encodes to exactly the 1,048,000 bytes a value may have.
    SyncMutation m = putMutation();
    m.kind = SyncValue::Kind::snippet;
    const QString phrase = QStringLiteral("p");
    // The JSON around the text takes 36 bytes, the one-letter phrase included, which leaves
    // 1,047,964 letters of text. The letter t is one byte and needs no escape, so characters and
    // bytes agree. A different phrase has to be changed in this literal too.
    const qsizetype overhead = qsizetype(std::string_view(R"({"snippet":{"phrase":"p","text":""}})").size());
    m.action = SyncMutation::Put { SyncValue(SyncValue::Snippet { phrase, QString(1'048'000 - overhead, QLatin1Char('t')) }) };
    const Outcome<SyncServerReply> out = await(transport().startMutation(m));
    EXPECT_TRUE(out.value) << out.name();
    const std::vector<LoopbackRequest> seen = server.requests(procedureName(Procedure::mutate));
    ASSERT_EQ(seen.size(), 1u);
    // The body holds the IDs, kind, revision and action besides the value, so the request limit
    // must leave room for them on top of the largest value.
    EXPECT_LE(qint64(seen[0].body.size()), SyncHTTPTransport::requestLimit);
}

// change edits a session that is otherwise valid, so the outcome comes down to that one edit.
struct FactoryCase {
    const char* name;
    std::function<void(SyncHTTPSession&, const LoopbackBackend&)> change;
    std::string expected;
};

void PrintTo(const FactoryCase& c, std::ostream* out)
{
    *out << c.name;
}

class SyncHTTPFactory : public SyncHTTP, public ::testing::WithParamInterface<FactoryCase> { };

// The prefix is 15 bytes long, so 15 gives the bare prefix and 16 adds a single k. bytes must be
// at least 15.
QString keyOfBytes(qsizetype bytes)
{
    const QString prefix = QStringLiteral("sb_publishable_");
    return prefix + QString(bytes - prefix.size(), QLatin1Char('k'));
}

TEST_P(SyncHTTPFactory, ChecksBeforeAnyStart)
{
    const FactoryCase& c = GetParam();
    SyncHTTPSession changed = session();
    c.change(changed, backend);
    // Puts the same session through both factories, which have to give the same verdict.
    for (int which = 0; which < 2; ++which) {
        std::string got = "built";
        try {
            if (which == 0)
                SyncHTTPTransport::makeTransport(changed, clock, http());
            else
                SyncHTTPTransport::makeControlTransport(changed, clock, http());
        } catch (...) {
            got = outcomeName(std::current_exception());
        }
        EXPECT_EQ(got, c.expected) << (which == 0 ? "transport" : "control transport");
    }
    EXPECT_EQ(server.syncRequests(), 0);
}

// The key must be 16 to 512 bytes long, tested on both sides of each end. The last two rows leave
// the token alone and change the identity, where a difference of one second in the expiry is
// enough for a refusal.
INSTANTIATE_TEST_SUITE_P(Table, SyncHTTPFactory,
    ::testing::Values(FactoryCase { "good", [](SyncHTTPSession&, const LoopbackBackend&) {}, "built" },
        FactoryCase { "key_of_15_bytes",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.publishableKey = keyOfBytes(15); },
            "invalidConfiguration" },
        FactoryCase { "key_of_16_bytes",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.publishableKey = keyOfBytes(16); }, "built" },
        FactoryCase { "key_of_512_bytes",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.publishableKey = keyOfBytes(512); }, "built" },
        FactoryCase { "key_of_513_bytes",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.publishableKey = keyOfBytes(513); },
            "invalidConfiguration" },
        FactoryCase { "key_with_a_full_stop",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.publishableKey = QStringLiteral("sb_publishable_a.bc"); },
            "invalidConfiguration" },
        FactoryCase { "key_without_the_prefix",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.publishableKey = QStringLiteral("publishable_abcdefgh"); },
            "invalidConfiguration" },
        FactoryCase { "origin_with_a_path",
            [](SyncHTTPSession& s, const LoopbackBackend& b) { s.origin = b.url(QStringLiteral("/")); },
            "invalidConfiguration" },
        FactoryCase { "origin_over_plain_http_elsewhere",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.origin = QUrl(QStringLiteral("http://backend.example")); },
            "invalidConfiguration" },
        FactoryCase { "token_of_another_session",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.identity.sessionID = kRecord; }, "notAuthorized" },
        FactoryCase { "session_expiring_at_another_time",
            [](SyncHTTPSession& s, const LoopbackBackend&) { s.identity.expiresAt += 1; }, "notAuthorized" }),
    [](const ::testing::TestParamInfo<FactoryCase>& info) { return std::string(info.param.name); });

TEST_F(SyncHTTP, ADeviceClockAheadOfTheExpirySendsNothing)
{
    const SyncTransport made = transport();
    // The transport was built while the session was still valid, so this reaches the check made at
    // the start of a request. A date equal to the expiry already counts as expired.
    clock.setDate(expiresAt);
    std::string got = "started";
    try {
        made.startPull(SyncScope::library, 0, syncPullPageSize);
    } catch (...) {
        got = outcomeName(std::current_exception());
    }
    EXPECT_EQ(got, "notAuthorized");
    // Building a transport checks the expiry as well, so a new one cannot be made at this date.
    EXPECT_THROW(transport(), SyncHTTPFailureError);
    runUntilIdle();
    EXPECT_EQ(server.syncRequests(), 0);
}

TEST_F(SyncHTTP, ADeviceClockBehindMeetsTheServersRefusal)
{
    // The server's own time is past the token's expiry; the device thinks an hour remains.
    server.setServerDate(expiresAt + 60);
    EXPECT_EQ(call(Procedure::pull), "notAuthorized");
    EXPECT_EQ(call(Procedure::mutate), "notAuthorized");
    EXPECT_EQ(server.syncRequests(), 2) << "one request each, none retried";
    // The seeded record is the only one left, so the refused put was not applied.
    EXPECT_EQ(server.model().records().size(), 1u);
}

TEST_F(SyncHTTP, AReplyAfterTheExpiryIsDropped)
{
    server.setHostility({ .kind = Hostile::heldBeforeHead });
    const std::string got = call(Procedure::mutate, [&] {
        // The seed left the head at 1, so a head of 2 means the put has been applied. The date
        // moves after that point, or once the reply is held, and before the release, so that the
        // reply meets an expired session.
        ASSERT_TRUE(processEventsUntil([&] { return server.model().head() == 2 || backend.holding(); }));
        clock.setDate(expiresAt);
        backend.release();
    });
    EXPECT_EQ(got, "notAuthorized");
}

TEST_F(SyncHTTP, ASlowFirstByteTimesOutAfterFifteenSeconds)
{
    server.setHostility({ .kind = Hostile::heldBeforeHead });
    bool done = false;
    const std::string got = call(Procedure::pull, [&] {
        // The clock must not move before the request has reached the server, or the time-out might
        // not be running yet. It then goes 14.999 seconds and another 0.001, without a real wait.
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        expireAfter(15.0, done);
    });
    done = true;
    EXPECT_EQ(got, "unavailable");
    EXPECT_EQ(hits(Procedure::pull), 1);
}

TEST_F(SyncHTTP, AStalledBodyTimesOutAfterFifteenSecondsOfSilence)
{
    server.setHostility({ .kind = Hostile::heldMidBody });
    EXPECT_EQ(call(Procedure::storage,
                  [&] {
                      ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
                      // The reply has begun by now, so this is the limit on silence within a body
                      // and not the wait for a first byte.
                      clock.advance(Seconds(15.0));
                  }),
        "unavailable");
}

TEST_F(SyncHTTP, ATrickleEndsAtThirtySecondsInAll)
{
    server.setHostility({ .kind = Hostile::dripped });
    const Seconds start = clock.now();
    bool done = false;
    const std::string got = call(Procedure::pull, [&] {
        // Each byte comes before the silence runs out, so only the whole exchange's bound ends it.
        ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
        clock.advance(Seconds(10.0));
        backend.release();
        // Waiting on earliestWake shows that the client has taken the byte before the clock moves
        // again. A byte at 10 seconds puts the silence limit at 10 + 15 = 25, ahead of the overall
        // limit of 30.
        ASSERT_TRUE(processEventsUntil([&] { return clock.earliestWake() == start + Seconds(25.0); }));
        clock.advance(Seconds(10.0));
        backend.release();
        // The second byte, at 20 seconds, would allow silence until 35, so the overall limit of 30
        // is now the next to fall due.
        ASSERT_TRUE(processEventsUntil([&] { return clock.earliestWake() == start + Seconds(30.0); }));
        // The clock stands at 20 seconds, so 10 more bring it to 30.
        expireAfter(10.0, done);
    });
    done = true;
    EXPECT_EQ(got, "unavailable");
    EXPECT_EQ(hits(Procedure::pull), 1);
}

TEST_F(SyncHTTP, ACancelBeforeTheHeadEndsTheRequest)
{
    server.setHostility({ .kind = Hostile::heldBeforeHead });
    CancelToken cancel;
    EXPECT_EQ(call(Procedure::review,
                  [&] {
                      ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
                      // Cancelling this token also reaches the copy handed to call, so copies
                      // share their state. The release that follows offers a reply, which must not
                      // replace the cancellation.
                      cancel.cancel();
                      backend.release();
                  },
                  cancel),
        "cancelled");
}

TEST_F(SyncHTTP, ACancelMidBodyEndsTheRequest)
{
    server.setHostility({ .kind = Hostile::heldMidBody });
    CancelToken cancel;
    EXPECT_EQ(call(Procedure::pull,
                  [&] {
                      ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
                      cancel.cancel();
                  },
                  cancel),
        "cancelled");
    // Released after call has returned, so it was the cancel that ended the request and not
    // further body bytes.
    backend.release();
}

TEST_F(SyncHTTP, AStartInACancelledTaskReachesTheServerZeroTimes)
{
    CancelToken cancelled;
    // The token meets a request at the await, after the start has returned. A start that sent its
    // request right away would therefore show up in the count below.
    cancelled.cancel();
    for (Procedure p : { Procedure::mutate, Procedure::pull, Procedure::enable, Procedure::remove, Procedure::review,
             Procedure::storage })
        EXPECT_EQ(call(p, {}, cancelled), "cancelled") << procedureName(p);
    // Invalid input still fails as such.
    std::string got;
    try {
        // The input check throws from the start itself, before a token comes into play.
        transport().startPull(SyncScope::library, -1, syncPullPageSize);
    } catch (...) {
        got = outcomeName(std::current_exception());
    }
    EXPECT_EQ(got, "invalidRequest");
    // A request after them is the first the server sees.
    EXPECT_EQ(call(Procedure::pull), "ok");
    // This count covers the procedures together, so it would exceed 1 had one of the six cancelled
    // requests got through.
    EXPECT_EQ(server.syncRequests(), 1);
    EXPECT_EQ(hits(Procedure::pull), 1);
}

} // namespace

namespace {

TEST_F(SyncHTTP, OneBackendServesSignInAndSync)
{
    const LoopbackAuth auth(backend);
    // The fixture's server is tied to kAccount, so a further sync server is set up on the same
    // backend for the account that sign-in yields.
    const QUuid account = LoopbackAuth::accountOf(LoopbackAuth::googleEmail());
    SyncLoopbackServer shared(backend, account, kKey);
    HttpRequest grant;
    grant.method = "POST";
    grant.url = backend.url(QStringLiteral("/auth/v1/token?grant_type=id_token"));
    grant.headers = { { "Content-Type", "application/json" }, { "apikey", kKey.toUtf8() } };
    grant.body = R"({"provider":"google","id_token":"id-token","nonce":"nonce"})";
    grant.replyLimit = 64 * 1024;
    QCoro::Task<HttpResult> signingIn = http().send(grant);
    const HttpResult signedIn = test::waitFor(std::move(signingIn));
    ASSERT_TRUE(signedIn.ok() && signedIn->status == 200);
    auto reply = JsonDocument::parse(signedIn->body);
    ASSERT_TRUE(reply);
    const QString issued = JsonObjectReader(reply->root()).string("access_token");
    // The token is made of pieces joined by full stops, and the second one holds the claims.
    auto claims = JsonDocument::parse(*decodeTokenPiece(issued.split(QLatin1Char('.'))[1]));
    ASSERT_TRUE(claims);
    const JsonObjectReader read(claims->root());

    // Session ID and expiry come from the issued token's claims, because the factories refuse an
    // identity that differs from them. exp counts from 1970, so the offset that mint adds is taken
    // off here.
    const SyncHTTPSession signedInSession { backend.url(QString()), kKey, issued,
        { account, read.uuid("session_id"), read.number("exp") - ReferenceDate::secondsFrom1970 } };
    const SyncControlTransport made = SyncHTTPTransport::makeControlTransport(signedInSession, clock, http());
    const Outcome<SyncScopeReceipt> enabled = await(made.startEnable(SyncScope::history));
    ASSERT_TRUE(enabled.value) << enabled.name();
    EXPECT_EQ(enabled.value->accountID, account);
    expectNoSecretShown();
    // expectNoSecretShown looks for the fixture's token and the key, so the newly issued token
    // needs a search of its own.
    EXPECT_EQ(placesHolding({ issued.toUtf8() }, home.path(), log.messages()), QStringList());
}

} // namespace
