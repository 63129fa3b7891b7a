/*
 * Sends GET requests over HTTPS to a loopback backend and checks that the reply body goes to a
 * write callback in pieces, within a byte limit. Each test registers a route, then calls fetch,
 * which waits for the exchange to end and hands back its result. The callback collects into a
 * shared Written, which the test compares with the body it served. The last two tests point a
 * public host name at the loopback port and check which name the certificate has to match.
 */
#include "net/HttpExchange.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"

#include <gtest/gtest.h>

#include <ostream>

#include <mutex>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = HttpFailure::Kind;
using Mode = LoopbackReply::Mode;

namespace {

// Inclusive limit: the cases below pass with exactly 300,000 bytes and fail with 300,001.
constexpr qint64 kLimit = 300'000;

// What the workers were handed, piece by piece.
struct Written {
    // Guards the fields below, which the callback changes and the test reads; both take the lock
    // first.
    std::mutex mutex;
    QByteArray bytes;
    // Counts accepted pieces, so a refused write leaves it at 0.
    int pieces = 0;
    bool failWrites = false;
};

struct StreamCase {
    const char* name;
    Mode mode;
    std::size_t size;
    // Empty when the fetch is expected to succeed.
    std::optional<Kind> failure;
    bool failWrites = false;
};

void PrintTo(const StreamCase& c, std::ostream* out)
{
    *out << c.name;
}

class StreamedBodyTest : public ManualClockTest, public ::testing::WithParamInterface<StreamCase> {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!backend.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing());
    }

    HttpResult fetch(const QUrl& url, const HttpTrust& trust, const std::shared_ptr<Written>& written) const
    {
        HttpRequest request;
        request.method = "GET";
        request.url = url;
        request.replyLimit = kLimit;
        // The callback holds its own share of written, so the record lives as long as the callback
        // does, even if that is longer than fetch.
        request.writeBody = [written](const QByteArray& piece) {
            std::lock_guard lock(written->mutex);
            if (written->failWrites)
                return false;
            written->bytes += piece;
            ++written->pieces;
            return true;
        };
        const HttpExchange exchange(trust);
        // The task is waited for before this function returns, so the local exchange outlives the
        // send started on it.
        QCoro::Task<HttpResult> sending = exchange.send(std::move(request));
        return cantomelle::test::waitFor(sending);
    }

    LoopbackBackend backend { LoopbackBackend::Scheme::https };
};

TEST_P(StreamedBodyTest, WritesEachPieceAndNeverPastTheLimit)
{
    const StreamCase& c = GetParam();
    // The letters a to z repeat every 26 bytes, so a lost, doubled or swapped piece would normally
    // show up in the comparison, which a body of equal bytes would hide.
    std::string body(c.size, '\0');
    for (std::size_t at = 0; at < body.size(); ++at)
        body[at] = char('a' + at % 26);
    LoopbackReply reply;
    reply.body = body;
    reply.mode = c.mode;
    reply.contentType = "application/zip";
    backend.route("GET", "/linux/a.zip", reply);
    auto written = std::make_shared<Written>();
    written->failWrites = c.failWrites;

    const HttpResult result
        = fetch(backend.url(QStringLiteral("/linux/a.zip")), HttpTrust { { backend.certificate() } }, written);
    // Lets queued work finish first, so that a late write would still be counted below.
    runUntilIdle();
    std::lock_guard lock(written->mutex);
    // Stands before the branch because the limit holds for failed fetches too.
    EXPECT_LE(written->bytes.size(), kLimit);
    if (c.failure) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, *c.failure) << result.error().text().toStdString();
        // The writeFails case also comes through here, and has 0 pieces because its callback
        // returns before counting.
        if (c.mode == Mode::whole) {
            EXPECT_EQ(written->pieces, 0) << "an announced length over the limit fails before any byte";
        }
        return;
    }
    ASSERT_TRUE(result.ok()) << result.error().text().toStdString();
    EXPECT_EQ(result->status, 200);
    // The bytes went to the callback, so the result carries none of them.
    EXPECT_TRUE(result->body.isEmpty());
    EXPECT_EQ(written->bytes.toStdString(), body);
    EXPECT_GT(written->pieces, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamedBodyTest,
    ::testing::Values(StreamCase { "whole", Mode::whole, 200'000, std::nullopt },
        StreamCase { "chunked", Mode::chunked, 200'000, std::nullopt },
        StreamCase { "exactlyTheLimit", Mode::chunked, std::size_t(kLimit), std::nullopt },
        StreamCase { "announcedOverTheLimit", Mode::whole, std::size_t(kLimit) + 1, Kind::tooLarge },
        StreamCase { "chunkedOverTheLimit", Mode::chunked, std::size_t(kLimit) + 1, Kind::tooLarge },
        StreamCase { "writeFails", Mode::whole, 200'000, Kind::bodyWriteFailed, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Shares the backend and fetch, but its tests use TEST_F and have no parameter, so GetParam must
// not be called in them.
class ConnectTargetTest : public StreamedBodyTest { };

TEST_F(ConnectTargetTest, KeepsTheHostNameForTheUrlAndTheCertificate)
{
    backend.route("GET", "/linux/a.zip", LoopbackReply { .status = 200, .body = "zip" });
    const QUrl url(QStringLiteral("https://cantomelle.org/linux/a.zip"));
    auto written = std::make_shared<Written>();
    // Requests for cantomelle.org on port 443 go to the backend's own port, while the URL keeps
    // the name.
    const HttpTrust trust { { backend.certificate() },
        HttpConnectTarget { QStringLiteral("cantomelle.org"), 443, quint16(backend.url(QString()).port()) } };
    const HttpResult result = fetch(url, trust, written);
    ASSERT_TRUE(result.ok()) << result.error().text().toStdString();
    EXPECT_EQ(result->url, url);
    EXPECT_EQ(written->bytes, QByteArray("zip"));
    EXPECT_EQ(backend.hits("/linux/a.zip"), 1);
}

TEST_F(ConnectTargetTest, ANameTheCertificateLacksFailsTheHandshake)
{
    backend.route("GET", "/linux/a.zip", LoopbackReply { .status = 200, .body = "zip" });
    const HttpTrust trust { { backend.certificate() },
        HttpConnectTarget { QStringLiteral("example.org"), 443, quint16(backend.url(QString()).port()) } };
    // The backend's certificate is trusted here as well, so the host name is what makes the
    // handshake fail, and the route gets no hit.
    const HttpResult result
        = fetch(QUrl(QStringLiteral("https://example.org/linux/a.zip")), trust, std::make_shared<Written>());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::tls);
    EXPECT_EQ(backend.hits("/linux/a.zip"), 0);
}

} // namespace
