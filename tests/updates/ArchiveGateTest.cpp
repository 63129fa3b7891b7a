/*
 * Runs the update gate against a loopback server, from the feed's facts through the download to
 * the check of the archive. The fixture makes a signing key, serves an archive and describes it
 * truthfully; a test then spoils one thing and compares the error text with the expected one. Many
 * tests also count the requests, which shows whether a refusal came before the network, and look
 * for folders left behind. The later tests cover the temporary folder, whose age rules go by the
 * application's clock, and the size limit of the download on its own.
 */
#include "UpdateArchives.h"

#include "runtime/JsonCoding.h"
#include "runtime/PrivateFolder.h"
#include "runtime/ReferenceDate.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/LoopbackReplies.h"
#include "support/platform/FakeCodeSignature.h"
#include "updates/ArchiveGate.h"
#include "updates/ItemRefusalError.h"
#include "updates/UpdateDownloadFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Mode = LoopbackReply::Mode;

namespace {

// Must stay the path of the address below, as the backend chooses its reply by path.
const std::string kPath = "/linux/Cantomelle-2.zip";
const QUrl kArchiveUrl(QStringLiteral("https://cantomelle.org/linux/Cantomelle-2.zip"));

// The gate's error as its text, or "approved".
QString outcomeOf(const std::function<void()>& run)
{
    // Only the gate's own errors become text. Any other exception goes on to the test framework
    // and fails the test.
    try {
        run();
    } catch (const UpdateGateError& error) {
        return error.text();
    }
    return QStringLiteral("approved");
}

class ArchiveGateTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // A non-empty text says why a server is not available; the test is then skipped, not
        // failed.
        if (!backend.missing().empty() || !other.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing() + other.missing());
    }

    // Trusts the certificate of the loopback server and leads connections for the archive's host
    // to its port. The facts can so keep a full https address while no request leaves the machine.
    HttpExchange exchange() const
    {
        return HttpExchange(HttpTrust { { backend.certificate() },
            HttpConnectTarget { QStringLiteral("cantomelle.org"), 443, quint16(backend.url(QString()).port()) } });
    }

    // Only names the folder. A test that needs something in it beforehand creates it first.
    QString temporary() const { return scratch.file(QStringLiteral("updates")); }

    ArchiveGate gate() const
    {
        return ArchiveGate(UpdateArchiveCheck(key.publicBase64(),
                               { QStringLiteral("developer"), QStringLiteral("own") }, signature, temporary()),
            UpdateDownload(exchange()));
    }

    // Serves `archive` and describes it as the feed would.
    UpdatePolicy::ItemFacts serve(const QString& archive, LoopbackReply reply = loopbackReply(200, ""))
    {
        QFile file(archive);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the facts.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        reply.body = file.readAll().toStdString();
        reply.contentType = "application/zip";
        backend.route("GET", kPath, reply);
        // Signature and length are taken from the very file that is served, so the facts are right
        // until a test changes one of them.
        return UpdatePolicy::ItemFacts { .fileURL = kArchiveUrl,
            .installationType = QStringLiteral("application"),
            .edSignature = key.sign(archive),
            .contentLength = quint64(file.size()),
            .version = QStringLiteral("2") };
    }

    QString approve(const UpdatePolicy::ItemFacts& facts)
    {
        // Kept in a variable so that the gate lives until the task has been waited for.
        ArchiveGate made = gate();
        QCoro::Task<void> approving = made.approve(facts);
        return outcomeOf([&] { test::waitFor(approving); });
    }

    QStringList leftovers() const
    {
        return QDir(temporary())
            .entryList(QStringList { QStringLiteral("cantomelle-update-*") },
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    SigningKey key = SigningKey::make();
    std::shared_ptr<FakeCodeSignature> signature = std::make_shared<FakeCodeSignature>();
    UpdateArchives archives;
    TemporaryFolder scratch;
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    LoopbackBackend other { LoopbackBackend::Scheme::http };
};

// One way to spoil the facts or the reply, with the text the gate should end with and the number
// of requests the archive's path should see. That is 1 by default, and 0 where the gate must
// decide without the network.
struct GateCase {
    const char* name;
    std::function<void(UpdatePolicy::ItemFacts&, LoopbackReply&, const LoopbackBackend& other)> change;
    const char* outcome;
    int requests = 1;
};

// Lets the test framework print a case by its name instead of as raw bytes.
void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

class GateOutcomeTest : public ArchiveGateTest, public ::testing::WithParamInterface<GateCase> { };

TEST_P(GateOutcomeTest, EndsAsItShouldAndLeavesNoFolder)
{
    const QString archive = archives.release(QStringLiteral("release.zip"));
    // Left empty on purpose: an empty body with status 200 means, further down, that the case did
    // not touch the reply.
    LoopbackReply reply = loopbackReply(200, "");
    UpdatePolicy::ItemFacts facts;
    {
        // This also sets a route, but the one set below with the case's reply replaces it.
        UpdatePolicy::ItemFacts described = serve(archive);
        GetParam().change(described, reply, other);
        facts = described;
    }
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only an untouched reply gets the archive as its body. A case with another status or a body
    // of its own keeps what it set.
    if (reply.body.empty() && reply.status == 200)
        reply.body = file.readAll().toStdString();
    reply.contentType = "application/zip";
    backend.route("GET", kPath, reply);

    EXPECT_EQ(approve(facts), QString::fromLatin1(GetParam().outcome));
    EXPECT_EQ(backend.hits(kPath), GetParam().requests);
    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    EXPECT_EQ(leftovers(), QStringList());
}

LoopbackReply redirectWith(int status, const LoopbackBackend& other)
{
    // Begins with a redirect to the second server and swaps the status, so the redirect cases
    // differ only in their code.
    LoopbackReply r = aimedAt(redirectElsewhere(), other);
    r.status = status;
    return r;
}

// An EdDSA signature of this kind is 64 bytes long. The foreign one has that length, so it is
// refused only when the downloaded archive is verified, after 1 request; the one of 63 bytes is
// refused before any. Status 204 is a success in HTTP but brings no archive, so it is refused like
// 404.
INSTANTIATE_TEST_SUITE_P(Cases, GateOutcomeTest,
    ::testing::Values(GateCase { "release", [](auto&, auto&, auto&) {}, "approved" },
        GateCase { "lengthOffByOne", [](auto& f, auto&, auto&) { ++f.contentLength; },
            "the update archive length differs from the feed" },
        GateCase { "foreignSignature",
            [](auto& f, auto&, auto&) { f.edSignature = QString::fromLatin1(QByteArray(64, '\x07').toBase64()); },
            "the update archive EdDSA signature does not verify" },
        GateCase { "signature63",
            [](auto& f, auto&, auto&) { f.edSignature = QString::fromLatin1(QByteArray(63, '\x07').toBase64()); },
            "signature", 0 },
        GateCase { "queryInTheAddress",
            [](auto& f, auto&, auto&) { f.fileURL = QUrl(QStringLiteral("https://cantomelle.org/linux/a.zip?v=2")); },
            "fileURL", 0 },
        GateCase { "informationOnly",
            [](auto& f, auto&, auto&) {
                // All other facts are emptied, so the approval can only come from the flag: an
                // item that just informs has nothing to download.
                f = UpdatePolicy::ItemFacts();
                f.informationOnly = true;
            },
            "approved", 0 },
        GateCase { "moved301", [](auto&, auto& r, auto& o) { r = redirectWith(301, o); }, "redirected" },
        GateCase { "found302", [](auto&, auto& r, auto& o) { r = redirectWith(302, o); }, "redirected" },
        GateCase { "temporary307", [](auto&, auto& r, auto& o) { r = redirectWith(307, o); }, "redirected" },
        GateCase { "noContent204", [](auto&, auto& r, auto&) { r = loopbackReply(204, ""); }, "status(204)" },
        GateCase { "notFound404", [](auto&, auto& r, auto&) { r = loopbackReply(404, "gone"); }, "status(404)" },
        GateCase { "truncated",
            [](auto&, auto& r, auto&) { r = loopbackReply(200, std::string(100'000, 'z'), Mode::closedMidBody); },
            "failure=badReply status=200 network-error=2" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveGateTest, ATamperedArchiveIsRefusedAfterItsDownload)
{
    // The altered archive is signed and described after it was made, so length and signature are
    // right and the refusal has to come from the look inside.
    const QString archive = archives.make(QStringLiteral("tampered.zip"), [](const QString& stage) {
        writeBundleInfo(
            stage + QStringLiteral("/Cantomelle"), QStringLiteral("org.example.Other"), QStringLiteral("2"));
    });
    EXPECT_EQ(approve(serve(archive)), QStringLiteral("the app in the update has another bundle identifier"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ArchiveGateTest, AQueryFailsTheDownloadBeforeAnyRequest)
{
    const UpdateDownload download(exchange());
    // Calls the download directly, without the gate, to show that it refuses a query on its own as
    // well.
    QCoro::Task<void> fetching = download.fetch(
        QUrl(QStringLiteral("https://cantomelle.org/linux/a.zip?x=1")), scratch.file(QStringLiteral("a.zip")), 100);
    EXPECT_EQ(outcomeOf([&] { test::waitFor(fetching); }), QStringLiteral("url"));
    EXPECT_EQ(backend.requests().size(), 0u);
}

// Sets the entry's own times (a link's, not its target's) to `age` seconds before the clock's now.
void age(const QString& path, double seconds)
{
    // The clock counts from a reference date and the file system from 1970, so the offset is
    // added. Going by the application's clock keeps the ages in step with what the gate takes for
    // now.
    const double unix = cantomelle::clock().date() + ReferenceDate::secondsFrom1970 - seconds;
    const struct timespec times[2] = { { time_t(unix), 0 }, { time_t(unix), 0 } };
    // An ASSERT in a helper ends only the helper; the calling test records the failure and goes
    // on.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

constexpr double kTwoDays = 2 * 86'400;

TEST_F(ArchiveGateTest, LeftoversGoButNothingBehindALink)
{
    ASSERT_TRUE(PrivateFolder::ensure(temporary()));
    ASSERT_TRUE(QDir().mkpath(temporary() + QStringLiteral("/cantomelle-update-OLD/inner")));
    QFile(temporary() + QStringLiteral("/cantomelle-update-OLD/inner/update.zip")).open(QIODevice::WriteOnly);
    // Done after the contents are made, because a new entry in a folder sets the folder's time to
    // the present again.
    age(temporary() + QStringLiteral("/cantomelle-update-OLD"), kTwoDays);
    const QString outside = scratch.file(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile(outside + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
    // The link's name has the prefix of the gate's own folders and is old enough to go. The link
    // itself must be removed while the file in the folder it points to stays.
    QFile::link(outside, temporary() + QStringLiteral("/cantomelle-update-link"));
    age(temporary() + QStringLiteral("/cantomelle-update-link"), kTwoDays);
    // Lacks the prefix, so it has to stay.
    QFile(temporary() + QStringLiteral("/unrelated")).open(QIODevice::WriteOnly);

    EXPECT_EQ(approve(serve(archives.release(QStringLiteral("release.zip")))), QStringLiteral("approved"));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep")));
    EXPECT_TRUE(QFileInfo::exists(temporary() + QStringLiteral("/unrelated")));
    struct stat st { };
    // lstat looks at the entry itself and would not follow a link. The mask keeps the permission
    // bits, and 0700 leaves them to the owner alone.
    ASSERT_EQ(::lstat(QFile::encodeName(temporary()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Another approval, or its check, may be at work in folders of the same prefix: only folders a
// day old are taken for a killed run's.
TEST_F(ArchiveGateTest, AnotherApprovalsFoldersStayUntilTheyAreADayOld)
{
    ASSERT_TRUE(PrivateFolder::ensure(temporary()));
    const QString running = temporary() + QStringLiteral("/cantomelle-update-") + uuidString(QUuid::createUuid());
    const QString checking
        = temporary() + QStringLiteral("/cantomelle-update-check-") + uuidString(QUuid::createUuid());
    const QString killed = temporary() + QStringLiteral("/cantomelle-update-") + uuidString(QUuid::createUuid());
    for (const QString& folder : { running, checking, killed }) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile(folder + QStringLiteral("/update.zip")).open(QIODevice::WriteOnly);
    }
    // These ages sit on both sides of the limit: one minute and a minute less than a day (86,340
    // seconds) stay, while exactly 86,400 seconds already counts as a day old and goes.
    age(running, 60);
    age(checking, 86'400 - 60);
    age(killed, 86'400);

    EXPECT_EQ(approve(serve(archives.release(QStringLiteral("release.zip")))), QStringLiteral("approved"));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/update.zip")));
    EXPECT_TRUE(QFileInfo::exists(checking + QStringLiteral("/update.zip")));
    EXPECT_FALSE(QFileInfo::exists(killed));
    // The two younger folders only, so the approval has also removed the folder it worked in
    // itself.
    EXPECT_EQ(leftovers().size(), 2);
}

TEST_F(ArchiveGateTest, ATemporaryFolderOthersCanEnterIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(temporary()));
    // Everything for the owner, and reading and entering for others. No right to write is needed
    // for the refusal.
    ASSERT_TRUE(QFile::setPermissions(temporary(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    EXPECT_EQ(approve(serve(archives.release(QStringLiteral("release.zip")))),
        QStringLiteral("the update folder is not a private folder"));
    // The folder is judged before the download starts, so nothing is requested.
    EXPECT_EQ(backend.hits(kPath), 0);
}

TEST_F(ArchiveGateTest, ATemporaryFolderThatIsALinkIsRefused)
{
    const QString elsewhere = scratch.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link leads to a folder that does exist, so it is the link itself that is refused and not
    // a missing target.
    ASSERT_TRUE(QFile::link(elsewhere, temporary()));
    EXPECT_EQ(approve(serve(archives.release(QStringLiteral("release.zip")))),
        QStringLiteral("the update folder is not a private folder"));
    EXPECT_EQ(backend.hits(kPath), 0);
    // Nothing may have been written through the link either.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace

namespace {

TEST_F(ArchiveGateTest, TheDownloadHoldsItsLimitToTheByteAndTheFileNeverPassesIt)
{
    constexpr quint64 limit = UpdateArchiveCheck::defaultMaximumBytes;
    // Sparse sources, made before any limit: they take no room.
    const auto sourceOf = [&](quint64 size) { return archives.path() + QStringLiteral("/sparse-%1.zip").arg(size); };
    // One source of exactly the limit and one a single byte larger, so that an error of one byte
    // in either direction shows.
    for (const quint64 size : { limit, limit + 1 }) {
        QFile sparse(sourceOf(size));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(size)));
    }
    // No file of the process may grow past the limit, or the write fails as on a full disk.
    const FileSizeLimit writes(limit);
    const UpdateDownload download(exchange());
    // Each size is sent whole and in chunks. A chunked reply does not state its length at the
    // start, so there the limit can only be held by counting what arrives.
    for (const auto& [size, mode, outcome] : std::vector<std::tuple<quint64, Mode, QString>> {
             { limit, Mode::whole, QStringLiteral("approved") },
             { limit, Mode::chunked, QStringLiteral("approved") },
             { limit + 1, Mode::whole, QStringLiteral("tooLarge") },
             { limit + 1, Mode::chunked, QStringLiteral("tooLarge") },
         }) {
        const QString source = sourceOf(size);
        LoopbackReply reply = loopbackReply(200, "", mode);
        reply.contentType = "application/zip";
        // The body comes from the file, so the large archive need not be held in a string here.
        reply.bodyFile = source.toStdString();
        backend.route("GET", kPath, reply);
        const QString destination = scratch.file(QStringLiteral("update.zip"));
        QCoro::Task<void> fetching = download.fetch(kArchiveUrl, destination, limit);
        // A write beyond the limit would fail as a write error, so the outcome tooLarge also shows
        // that the download stopped before the extra byte reached the disk.
        EXPECT_EQ(outcomeOf([&] { test::waitFor(fetching); }), outcome)
            << size << (mode == Mode::chunked ? " chunked" : "");
        // QFileInfo gives 0 for a file that does not exist, so a refused download may leave no
        // content at its destination.
        EXPECT_EQ(QFileInfo(destination).size(), outcome == QStringLiteral("approved") ? qint64(size) : 0);
        EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral(".download")));
        // Removed so that the next round does not find the size of this one.
        QFile::remove(destination);
    }
}

} // namespace
