// Storing a shared recording in the real inbox of a home of the test's own.
#include "runtime/JsonCoding.h"
#include "runtime/ReferenceDate.h"
#include "shareinbox/ShareInbox.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Members are built in the order they are declared, before SetUp runs. The temporary home must
// exist before HOME points at it, and both variables must be set before ShareInbox::standard()
// works out its root. Moving `inbox` above them would place the root somewhere other than this
// test's home.
class ShareInboxStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the bodies may dereference
        // `inbox` unchecked, and nothing is stored or pruned outside the temporary home.
        ASSERT_TRUE(inbox);
        ASSERT_EQ(inbox->root(), home.file(QStringLiteral(".local/share/Cantomelle/group/ShareInbox")));
    }

    QString write(const QString& name, const QByteArray& content) const { return sources.write(name, content); }
    // Hidden entries count too, so a leftover dot file would show up. A missing folder also lists
    // as empty, so an empty result alone does not prove that the inbox exists.
    QStringList items() const { return QDir(inbox->root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    TemporaryFolder home;
    TemporaryFolder sources;
    ScopedEnvironment homeVariable { "HOME", QFile::encodeName(home.path()) };
    ScopedEnvironment dataVariable { "XDG_DATA_HOME", QByteArray() };
    std::optional<ShareInbox> inbox = ShareInbox::standard();
};

TEST_F(ShareInboxStore, CopiesTheFileIntoAPrivateItemFolder)
{
    // The distinct last three bytes make a copy that stops short or loses its tail differ from the
    // source.
    const QByteArray content = QByteArray(3'000'000, 'x') + "end";
    const QString source = write(QStringLiteral("ABC.m4a"), content);

    // The slash and the colon each become a hyphen, giving "Q3-Q4- plan.m4a"; a slash left in
    // would name a subfolder. The suggestion already ends in the source's extension, so no second
    // ".m4a" is added.
    const auto stored = inbox->storeSharedFile(source, QStringLiteral("Q3/Q4: plan.m4a"));
    ASSERT_TRUE(stored);
    const QString folder = inbox->root() + QLatin1Char('/') + uuidString(*stored);
    EXPECT_EQ(items(), QStringList { uuidString(*stored) });
    EXPECT_EQ(uuidString(*stored), uuidString(*stored).toUpper());
    EXPECT_EQ(inbox->fileOf(*stored), folder + QStringLiteral("/Q3-Q4- plan.m4a"));
    QFile copy(folder + QStringLiteral("/Q3-Q4- plan.m4a"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), content);
    EXPECT_EQ(modeOf(inbox->root()), mode_t(0700));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(copy.fileName()), mode_t(0600));
    EXPECT_TRUE(QFile::exists(source)) << "the source is left as it was";
}

// With no suggestion the name comes from the source path, and its leading dots are dropped, so the
// stored copy is not a hidden file.
TEST_F(ShareInboxStore, WithoutANameTheSourcesOwnIsCleaned)
{
    const auto stored = inbox->storeSharedFile(write(QStringLiteral("..Weekly call.m4a"), "a"), std::nullopt);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QFileInfo(*inbox->fileOf(*stored)).fileName(), QStringLiteral("Weekly call.m4a"));
}

struct RefusedSource {
    // A plain function pointer, so the lambdas in the table cannot capture. They take the folder
    // as an argument because it exists only once a test is running, after the table was written.
    const char* name;
    // Makes the source in `folder`, returning its path.
    QString (*make)(const TemporaryFolder& folder);
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShareInboxRefusals : public ShareInboxStore, public ::testing::WithParamInterface<RefusedSource> { };

TEST_P(ShareInboxRefusals, CreateNothing)
{
    const QString source = GetParam().make(sources);
    const auto stored = inbox->storeSharedFile(source, std::nullopt);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), ShareInbox::Failure::unreadable);
    // The source has to be judged before any folder is made. Sources live in a separate temporary
    // folder, so whatever appeared under the root would be the store's doing.
    EXPECT_FALSE(QFileInfo::exists(inbox->root())) << "not even the inbox was made";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareInboxRefusals,
    ::testing::Values(RefusedSource { "link",
                          [](const TemporaryFolder& folder) {
                              QFile(folder.file(QStringLiteral("real.m4a"))).open(QIODevice::WriteOnly);
                              // The target exists and can be read, so the refusal is down to the
                              // link itself and not to a dangling path.
                              QFile::link(folder.file(QStringLiteral("real.m4a")), folder.file(QStringLiteral("link.m4a")));
                              return folder.file(QStringLiteral("link.m4a"));
                          } },
        RefusedSource { "folder",
            [](const TemporaryFolder& folder) {
                // The folder is named like a recording, so its extension cannot be what gets it
                // refused.
                QDir().mkpath(folder.file(QStringLiteral("recording.m4a")));
                return folder.file(QStringLiteral("recording.m4a"));
            } },
        RefusedSource { "pipe",
            [](const TemporaryFolder& folder) {
                ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("pipe.m4a"))).constData(), 0600);
                // A plain blocking open of a FIFO for reading waits for a writer. None comes here,
                // so a store that opened the pipe that way would hang the test instead of
                // returning an error.
                return folder.file(QStringLiteral("pipe.m4a"));
            } },
        RefusedSource { "missing", [](const TemporaryFolder& folder) { return folder.file(QStringLiteral("gone.m4a")); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareInboxStore, AFailedCopyLeavesNoItem)
{
    // The source is written before the 100,000 limit begins, so its 200,000 bytes are complete and
    // only the copy runs into the limit. The inner block ends the limit before the inbox is
    // inspected.
    const QString source = write(QStringLiteral("big.m4a"), QByteArray(200'000, 'x'));
    {
        const FileSizeLimit full(100'000);
        const auto stored = inbox->storeSharedFile(source, std::nullopt);
        ASSERT_FALSE(stored);
        EXPECT_EQ(stored.error(), ShareInbox::Failure::unreadable);
    }
    // Unlike a refused source, this failure comes after the root was made: the root stays and only
    // the unfinished item folder goes.
    EXPECT_TRUE(QFileInfo(inbox->root()).isDir());
    EXPECT_EQ(items(), QStringList());
}

TEST_F(ShareInboxStore, ACancelledCopyLeavesNoItem)
{
    const CancelToken cancel;
    // Cancelled before the call, with a one-byte source, so the token alone accounts for the
    // failure. Which failure is reported is left open.
    cancel.cancel();
    const auto stored = inbox->storeSharedFile(write(QStringLiteral("call.m4a"), "a"), std::nullopt, cancel);
    ASSERT_FALSE(stored);
    EXPECT_EQ(items(), QStringList());
}

TEST_F(ShareInboxStore, AnInboxThatCannotBeMadeFailsTheStore)
{
    QDir().mkpath(home.file(QStringLiteral(".local/share/Cantomelle")));
    // A regular file takes the place of the folder that should hold ShareInbox, so the root cannot
    // be created beneath it. The caller sees the same failure as for an unreadable source.
    QFile(home.file(QStringLiteral(".local/share/Cantomelle/group"))).open(QIODevice::WriteOnly);
    const auto stored = inbox->storeSharedFile(write(QStringLiteral("call.m4a"), "a"), std::nullopt);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), ShareInbox::Failure::unreadable);
}

TEST(ShareInboxHandoff, TheLinkCarriesOnlyTheItemAndParsesBack)
{
    const QUuid item = QUuid::createUuid();
    const QUrl url = ShareInbox::handoffURL(item);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("cantomelle://import?item=") + uuidString(item));
    EXPECT_EQ(url.scheme(), QStringLiteral("cantomelle"));
    EXPECT_EQ(url.host(), QStringLiteral("import"));
    EXPECT_EQ(url.path(), QString());
    EXPECT_EQ(url.port(), -1);
    EXPECT_TRUE(url.userInfo().isEmpty());
    EXPECT_FALSE(url.hasFragment());
    const auto query = QUrlQuery(url).queryItems();
    ASSERT_EQ(query.size(), 1);
    EXPECT_EQ(query.front().first, QStringLiteral("item"));
    // 32 hex digits and four hyphens: the braces that QUuid's default text form adds would make it
    // 38.
    EXPECT_EQ(query.front().second.size(), 36);
    EXPECT_EQ(query.front().second, query.front().second.toUpper());
    EXPECT_EQ(ShareInbox::itemID(url), item);
}

TEST_F(ShareInboxStore, AnAcceptedItemIsSparedByEveryPruneForFifteenMinutes)
{
    const auto stored = inbox->storeSharedFile(write(QStringLiteral("call.m4a"), "a"), std::nullopt);
    ASSERT_TRUE(stored);
    // One day ahead of the clock, counted from the reference date. Files stored during the test
    // carry the real time, so at `now` they are about 86,400 seconds old, far past the 900-second
    // limit.
    const double now = double(QDateTime::currentSecsSinceEpoch()) - ReferenceDate::secondsFrom1970 + 86'400.0;
    inbox->pruneStaleItems(now - 1.0);
    ASSERT_EQ(items(), QStringList()) << "a day-old item goes";

    const auto accepted = inbox->storeSharedFile(write(QStringLiteral("call.m4a"), "a"), std::nullopt);
    ASSERT_TRUE(accepted);
    inbox->markAccepted(*accepted, now);
    // By its file dates the item is already more than a day old, so only the acceptance at `now`
    // can spare it. The limit is 900 seconds: 899 keeps it and 901 removes it.
    inbox->pruneStaleItems(now + 899.0);
    EXPECT_EQ(items(), QStringList { uuidString(*accepted) });
    inbox->pruneStaleItems(now + 901.0);
    EXPECT_EQ(items(), QStringList());
}

} // namespace
