/*
 * Exercises an account's state.json on a real file system: creating, loading, updating, reading
 * and refusing it. The fixture joins a temporary folder, a disk store for one account and a queue
 * over that store, whose tasks waitFor runs to their end. Tests plant a file or let create write
 * one, then compare failures, bytes, modes and inode numbers; the inode tells a replaced file from
 * one left in place. Sessions are played by fences with a fixed clock, and disk errors by
 * substituted system calls.
 */
#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncStateEnvelope.h"
#include "sync/engine/SyncStoreQueue.h"

#include "SyncFixtures.h"
#include "runtime/MainThread.h"
#include "runtime/OneShot.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cantomelle;
using Kind = SyncDiskFailure::Kind;

namespace {

const QUuid kAccount = synctest::uuid(1);

// The edit works on the JSON tree, so it can remove keys or add content that does not fit
// together.
std::string stateOf(const QUuid& account, qint64 schema, const std::function<void(Json&)>& edit = {})
{
    Json state = SyncDeviceState::init(account).toJson();
    if (edit)
        edit(state);
    return Json { { "schema", schema }, { "state", state } }.dump();
}

QByteArray envelope(qint64 schema, const std::function<void(Json&)>& edit = {})
{
    return QByteArray::fromStdString(stateOf(kAccount, schema, edit));
}

mode_t modeOf(const QString& path)
{
    // lstat describes a link itself and not its target, so a link in place of a file cannot pass
    // for it.
    struct stat st { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // Masks out the file type bits that st_mode also holds, so the result compares directly with
    // 0600 or 0700.
    return st.st_mode & 07777;
}

ino_t inodeOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_ino;
}

// Gives nullopt when the operation succeeds. Exceptions of other types pass through, so they fail
// a test instead of looking like success.
std::optional<SyncDiskFailure> diskFailureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const SyncDiskFailureError& e) {
        return e.failure();
    }
    return std::nullopt;
}

class SyncStateFile : public ::testing::Test {
protected:
    QString root() const { return m_temp.path() + QStringLiteral("/personal-sync-v1"); }
    QString folder() const { return store.directory(); }
    QString statePath() const { return folder() + QStringLiteral("/state.json"); }

    // The account folder as a first operation leaves it, with `bytes` as its state.json.
    void plant(const QByteArray& bytes, mode_t mode = 0600) const
    {
        // New folders get their modes from the umask, so they are set to 0700 afterwards. An
        // account folder open to others would be refused before the planted file is looked at.
        ASSERT_TRUE(QDir().mkpath(folder()));
        ::chmod(QFile::encodeName(root()).constData(), 0700);
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
        QFile file(statePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ::chmod(QFile::encodeName(statePath()).constData(), mode);
    }

    // Needs the account folder to exist, so plant or create comes first. The mode is 0600 because
    // a temporary readable by others makes the store refuse the folder instead of sweeping it.
    void plantBeside(const QString& name) const
    {
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(file.fileName()).constData(), 0600);
    }

    // A file that cannot be opened reads as empty, the same as a file of no bytes.
    QByteArray stateBytes() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList temporaries() const
    {
        // Hidden is needed because the names start with a dot.
        return QDir(folder()).entryList({ QStringLiteral(".state-*.tmp") }, QDir::Files | QDir::Hidden | QDir::System);
    }

    SyncDeviceState load() { return test::waitFor(queue.load()); }

    // Drops the body's result and runs without a session unless a fence is given.
    template <class Body> void update(Body body, std::shared_ptr<SyncSessionFence> fence = {})
    {
        test::waitFor(queue.update(std::move(fence), CancelToken {}, std::move(body)));
    }

    // Members are initialized in this order: store needs the path from m_temp, and queue needs
    // store.
    test::TemporaryFolder m_temp;
    SyncDiskStore store { QUrl::fromLocalFile(root()), kAccount };
    SyncStoreQueue queue { store };
};

TEST_F(SyncStateFile, AFirstLoadMakesThePrivateFoldersAndTheLockThenFindsNoState)
{
    // The load fails, but by then it has made the folders and the lock, whose modes are checked
    // next.
    EXPECT_EQ(diskFailureOf([&] { load(); }), (SyncDiskFailure { Kind::missing }));
    EXPECT_EQ(modeOf(root()), 0700u);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(folder() + QStringLiteral("/.lock")), 0600u);
    // The folder's name is the account's UUID without braces.
    EXPECT_TRUE(folder().endsWith(QStringLiteral("/00000000-0000-4000-8000-000000000001")));
}

// The root holds nothing of its own: one that others may read or enter is left as it is, and
// every operation goes on through the account folder, which is checked.
TEST_F(SyncStateFile, ARootOthersCanEnterIsLeftAsItIsAndSyncGoesOn)
{
    const SyncDeviceState created = test::waitFor(queue.create(nullptr, {}));
    ASSERT_EQ(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
    EXPECT_EQ(load(), created);
    // An update that changes nothing still writes, so this takes the whole write path under the
    // open root.
    update([](SyncDeviceState&) {});
    EXPECT_EQ(test::waitFor(queue.read([](const SyncDeviceState& state) { return state.accountID(); })), kAccount);
    EXPECT_EQ(modeOf(root()), 0755u) << "the root was changed";
    EXPECT_EQ(modeOf(folder()), 0700u);
}

// The function sets up something unusable at the root path; elsewhere is an empty folder for a
// link to point to. Being a plain function pointer, it takes lambdas without captures.
struct RootRow {
    const char* name;
    void (*plant)(const QString& root, const QString& elsewhere);
    int code;
    const char* said;
};

class SyncStateFileRoot : public SyncStateFile, public ::testing::WithParamInterface<RootRow> { };

// What is refused is refused with its own cause, never a stale one.
TEST_P(SyncStateFileRoot, RefusesWithTheRealCause)
{
    const QString elsewhere = m_temp.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Runs before the first operation, while nothing exists at the root path yet.
    GetParam().plant(root(), elsewhere);
    try {
        load();
        ADD_FAILURE() << "loaded";
    } catch (const SyncDiskFailureError& e) {
        EXPECT_EQ(e.failure(), (SyncDiskFailure { Kind::system, GetParam().code }));
        // The message must carry the text of this error too, not just its code.
        EXPECT_NE(std::string(e.what()).find(GetParam().said), std::string::npos) << e.what();
    }
    // Nothing may have been created through the link in the folder it points to.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncStateFileRoot,
    ::testing::Values(RootRow { "aFile",
                          [](const QString& root, const QString&) {
                              QFile file(root);
                              ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                          },
                          ENOTDIR, "Not a directory" },
        RootRow { "aLink",
            [](const QString& root, const QString& elsewhere) {
                ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(root).constData()), 0);
            },
            // The folder is opened without following a link, and a link is no folder.
            ENOTDIR, "Not a directory" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncStateFile, AnAccountFolderOthersCanEnterIsRefusedByName)
{
    test::waitFor(queue.create(nullptr, {}));
    // Adds read and enter rights for the group. The root is tolerated with such rights, but the
    // account folder holds the state and is not.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0750), 0);
    try {
        load();
        ADD_FAILURE() << "loaded";
    } catch (const SyncDiskFailureError& e) {
        EXPECT_EQ(e.failure(), (SyncDiskFailure { Kind::invalidFile }));
        // The message gives the full path, so a user can tell which folder to correct.
        EXPECT_NE(
            QString::fromUtf8(e.what()).indexOf(folder() + QStringLiteral(" is not this user's private folder")), -1)
            << e.what();
    }
}

TEST_F(SyncStateFile, CreateWritesAFreshStateOfSchemaSevenOnce)
{
    const SyncDeviceState created = test::waitFor(queue.create(nullptr, {}));
    EXPECT_EQ(created.accountID(), kAccount);
    EXPECT_EQ(modeOf(statePath()), 0600u);
    EXPECT_EQ(load(), created);
    EXPECT_TRUE(stateBytes().startsWith(R"({"schema":7,"state":)"));
    EXPECT_EQ(diskFailureOf([&] { test::waitFor(queue.create(nullptr, {})); }),
        (SyncDiskFailure { Kind::alreadyExists }));
}

TEST_F(SyncStateFile, ARootThatIsNotALocalFolderIsRefused)
{
    // The constructor itself throws, before a queue or a disk operation is involved. Neither URL
    // has the file scheme: one is https and the other has no scheme.
    for (const QUrl& url : { QUrl(QStringLiteral("https://example.invalid/sync")), QUrl(QStringLiteral("relative")) })
        EXPECT_EQ(diskFailureOf([&] { SyncDiskStore(url, kAccount); }), (SyncDiskFailure { Kind::invalidLocation }));
}

struct CreateRow {
    const char* name;
    QByteArray bytes;
    mode_t mode;
    Kind expected;
};

class SyncStateFileCreate : public SyncStateFile, public ::testing::WithParamInterface<CreateRow> { };

// Creating does not look at the content: an empty file or one that is not JSON still counts as
// existing. With mode 0644 the file's own check fails first, which gives invalidFile.
TEST_P(SyncStateFileCreate, NeverReplacesAStateFile)
{
    plant(GetParam().bytes, GetParam().mode);
    EXPECT_EQ(diskFailureOf([&] { test::waitFor(queue.create(nullptr, {})); }), (SyncDiskFailure { GetParam().expected }));
    EXPECT_EQ(stateBytes(), GetParam().bytes);
    EXPECT_TRUE(temporaries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncStateFileCreate,
    ::testing::Values(CreateRow { "valid", envelope(7), 0600, Kind::alreadyExists },
        CreateRow { "empty", QByteArray(), 0600, Kind::alreadyExists },
        CreateRow { "notJson", "not json", 0600, Kind::alreadyExists },
        CreateRow { "readableByOthers", envelope(7), 0644, Kind::invalidFile }),
    [](const auto& info) { return std::string(info.param.name); });

// No expected failure means that the load succeeds, and a null cause is not compared. The bytes
// come from a function, so the two files around the size cap are built when their tests run.
struct LoadRow {
    const char* name;
    std::function<QByteArray()> bytes;
    mode_t mode;
    std::optional<SyncDiskFailure> expected;
    const char* cause;
};

class SyncStateFileLoad : public SyncStateFile, public ::testing::WithParamInterface<LoadRow> { };

TEST_P(SyncStateFileLoad, GivesTheStateOrTheFailureAndLeavesTheFileAsItWas)
{
    const LoadRow& row = GetParam();
    const QByteArray bytes = row.bytes();
    plant(bytes, row.mode);
    try {
        load();
        // Reached when the load succeeded, which is right just for rows that expect no failure.
        EXPECT_FALSE(row.expected) << "loaded";
    } catch (const SyncDiskFailureError& e) {
        EXPECT_EQ(e.failure(), row.expected);
        if (row.cause) {
            EXPECT_EQ(e.cause().toStdString(), row.cause);
        }
    }
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both contents on a mismatch, and
    // some are as long as the cap.
    EXPECT_TRUE(stateBytes() == bytes) << "state.json changed";
    EXPECT_TRUE(temporaries().isEmpty());
}

const SyncDiskFailure kUnreadable { Kind::unreadable };

// Schemas 1 to 7 are known, so 0 and 8 are refused as corrupt. The later maps may be missing in
// schema 1, but remoteAdoptions is required in schema 2. The cap is inclusive: a file of exactly
// maximumBytes loads, and one byte more is tooLarge.
INSTANTIATE_TEST_SUITE_P(Cases, SyncStateFileLoad,
    ::testing::Values(LoadRow { "current", [] { return envelope(7); }, 0600, std::nullopt, nullptr },
        LoadRow { "schemaThree", [] { return envelope(3); }, 0600, std::nullopt, nullptr },
        LoadRow { "schemaOneWithoutTheLaterMaps",
            [] { return envelope(1, [](Json& s) { s.erase("remoteAdoptions"), s.erase("privacyDeletions"); }); }, 0600,
            std::nullopt, nullptr },
        LoadRow { "empty", [] { return QByteArray(); }, 0600, kUnreadable, "not JSON" },
        LoadRow { "notJson", [] { return QByteArray("{\"schema\":"); }, 0600, kUnreadable, "not JSON" },
        LoadRow { "truncated", [] { return envelope(7).chopped(12); }, 0600, kUnreadable, "not JSON" },
        LoadRow { "schemaZero", [] { return envelope(0); }, 0600, kUnreadable, "corruptSnapshot" },
        LoadRow { "schemaEight", [] { return envelope(8); }, 0600, kUnreadable, "corruptSnapshot" },
        LoadRow { "schemaTwoWithoutAdoptions", [] { return envelope(2, [](Json& s) { s.erase("remoteAdoptions"); }); },
            0600, kUnreadable, "decoding failed at key 'remoteAdoptions'" },
        // Decoding stops at the receipt; the state would not have passed its check either.
        LoadRow { "receiptThatDoesNotFitItsStatus",
            [] {
                // The receipt says notFound and still carries revision 3, which do not go
                // together.
                return envelope(7, [](Json& s) {
                    const std::string record = toJson(synctest::uuid(5));
                    const Json receipt = { { "accountID", toJson(kAccount) }, { "id", record },
                        { "status", "notFound" }, { "revision", 3 } };
                    // The map is written as one flat array, a key followed by its value: here the
                    // record's id, then its deletion.
                    s["privacyDeletions"] = Json::array({ record,
                        { { "id", toJson(synctest::uuid(6)) }, { "recordID", record }, { "kind", "vocabulary" },
                            { "baseRevision", 2 }, { "receipt", receipt } } });
                });
            },
            0600, kUnreadable, "invalidResponse" },
        LoadRow { "anotherAccount", [] { return QByteArray::fromStdString(stateOf(synctest::uuid(2), 7)); }, 0600,
            kUnreadable, "wrongAccount" },
        LoadRow { "readableByGroup", [] { return envelope(7); }, 0640, SyncDiskFailure { Kind::invalidFile }, nullptr },
        LoadRow {
            "readableByOthers", [] { return envelope(7); }, 0644, SyncDiskFailure { Kind::invalidFile }, nullptr },
        // Trailing white space is JSON: the cap is what this row shows.
        LoadRow { "exactlyTheCap", [] { return envelope(7).leftJustified(SyncDiskStore::maximumBytes, ' '); }, 0600,
            std::nullopt, nullptr },
        LoadRow { "oneByteOverTheCap", [] { return envelope(7).leftJustified(SyncDiskStore::maximumBytes + 1, ' '); },
            0600, SyncDiskFailure { Kind::tooLarge }, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncStateFile, ALinkInPlaceOfTheStateIsRefused)
{
    const QByteArray bytes = envelope(7);
    plant(bytes);
    // The target has valid bytes and, after the chmod, the right mode, so what is refused is the
    // link and not the content.
    const QString elsewhere = m_temp.write(QStringLiteral("elsewhere.json"), bytes);
    ::chmod(QFile::encodeName(elsewhere).constData(), 0600);
    const QString link = folder() + QStringLiteral("/state.json");
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(link).constData()), 0);
    // The state is opened without following links, and the system answers with ELOOP.
    EXPECT_EQ(diskFailureOf([&] { load(); }), (SyncDiskFailure { Kind::system, ELOOP }));

    ASSERT_TRUE(QFile::remove(link));
    // A hard link is a regular file with the right owner and mode, so opening it works. Its link
    // count of 2 is what gives it away.
    ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(diskFailureOf([&] { load(); }), (SyncDiskFailure { Kind::invalidFile }));
    EXPECT_EQ(diskFailureOf([&] { update([](SyncDeviceState&) { }); }), (SyncDiskFailure { Kind::invalidFile }));
    QFile planted(elsewhere);
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    // Neither the load nor the update may have written to the file through its second name.
    EXPECT_EQ(planted.readAll(), bytes);
}

TEST_F(SyncStateFile, AStateOfAnotherOwnerIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const QByteArray bytes = envelope(7);
    plant(bytes);
    // Root can read the file whoever owns it, so the refusal has to come from the store's own
    // check of the owner.
    ASSERT_EQ(::chown(QFile::encodeName(statePath()).constData(), 65534, 65534), 0);
    EXPECT_EQ(diskFailureOf([&] { load(); }), (SyncDiskFailure { Kind::invalidFile }));
    EXPECT_EQ(stateBytes(), bytes);
}

// Damages a folder that create has just made, so the row's change is the one thing wrong with it.
struct TamperRow {
    const char* name;
    void (*tamper)(const QString& folder);
};

// The name "." stands for the folder itself.
void chmodIn(const QString& folder, const char* name, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).constData(), mode), 0);
}

class SyncStateFileTampered : public SyncStateFile, public ::testing::WithParamInterface<TamperRow> { };

TEST_P(SyncStateFileTampered, RefusesTheFolder)
{
    test::waitFor(queue.create(nullptr, {}));
    const QByteArray before = stateBytes();
    GetParam().tamper(folder());
    EXPECT_EQ(diskFailureOf([&] { load(); }), (SyncDiskFailure { Kind::invalidFile }));
    // An update must refuse as well, or it would replace the state in a folder that others can
    // reach.
    EXPECT_EQ(diskFailureOf([&] { update([](SyncDeviceState&) { }); }), (SyncDiskFailure { Kind::invalidFile }));
    EXPECT_TRUE(stateBytes() == before) << "state.json changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncStateFileTampered,
    ::testing::Values(TamperRow { "folderOpenToOthers", [](const QString& f) { chmodIn(f, ".", 0755); } },
        TamperRow { "lockReadableByOthers", [](const QString& f) { chmodIn(f, ".lock", 0644); } },
        TamperRow { "lockLinkedTwice",
            [](const QString& f) {
                // The second name raises the lock's link count to 2, while its mode stays right.
                ASSERT_EQ(::link(QFile::encodeName(f + "/.lock").constData(), QFile::encodeName(f + "/lock2").constData()), 0);
            } },
        TamperRow { "staleTemporaryReadableByOthers",
            [](const QString& f) {
                // The name is one that a load would sweep. With the wrong mode the operation
                // refuses the folder instead of deleting the file.
                const QString name = QStringLiteral(".state-0f8fad5b-d9cb-469f-a165-70867728950e.tmp");
                QFile file(f + QLatin1Char('/') + name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.close();
                ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), 0644), 0);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncStateFile, ALoadSweepsOnlyTemporariesNamedByAUuid)
{
    plant(envelope(7));
    // Both match the .state-*.tmp pattern, but what stands between is no UUID, or nothing, so
    // these files must be left alone.
    const QStringList left { QStringLiteral(".state-not-a-uuid.tmp"), QStringLiteral(".state-.tmp") };
    // Lower and upper case are both swept. The last digits differ, E and F, so these are two files
    // even where names ignore case.
    const QStringList swept { QStringLiteral(".state-0f8fad5b-d9cb-469f-a165-70867728950e.tmp"),
        QStringLiteral(".state-0F8FAD5B-D9CB-469F-A165-70867728950F.tmp") };
    for (const QString& name : left + swept)
        plantBeside(name);
    load();
    for (const QString& name : swept)
        EXPECT_FALSE(QFile::exists(folder() + '/' + name)) << name.toStdString();
    for (const QString& name : left)
        EXPECT_TRUE(QFile::exists(folder() + '/' + name)) << name.toStdString();
}

TEST_F(SyncStateFile, AnUpdateRewritesTheFileEvenWhenNothingChanged)
{
    // Planting schema 3 makes the rewrite visible in the text: the file must start with schema 7
    // afterwards.
    plant(envelope(3));
    const ino_t before = inodeOf(statePath());
    update([](SyncDeviceState&) { });
    // The old file still exists while its replacement is written, so a new inode number shows that
    // it was replaced and not overwritten.
    EXPECT_NE(inodeOf(statePath()), before);
    EXPECT_TRUE(stateBytes().startsWith(R"({"schema":7,)"));
    EXPECT_EQ(modeOf(statePath()), 0600u);
    EXPECT_TRUE(temporaries().isEmpty());
}

TEST_F(SyncStateFile, AnUpdateGivesTheBodysResultAfterTheWrite)
{
    test::waitFor(queue.create(nullptr, {}));
    // setScope gives the state a new consentID. The body returns it, and both a load and a read
    // must then find the same one in the file.
    const QUuid written = test::waitFor(queue.update(nullptr, {}, [](SyncDeviceState& state) {
        state.setScope(true, SyncScope::library);
        return state.consentID;
    }));
    EXPECT_EQ(load().consentID, written);
    EXPECT_EQ(test::waitFor(queue.read([](const SyncDeviceState& state) { return state.consentID; })), written);
}

TEST_F(SyncStateFile, AnUpdateThatFailsWritesNothing)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    // The body's own exception reaches the caller unchanged.
    EXPECT_THROW(update([](SyncDeviceState&) { throw std::runtime_error("body"); }), std::runtime_error);
    // This body returns normally, but its replica belongs to another account. The state is checked
    // after the body and before the write.
    EXPECT_EQ(synctest::syncFailureOf([&] {
        update([](SyncDeviceState& state) { state.replica = SyncReplica::init(synctest::uuid(2)); });
    }),
        SyncFailure::wrongAccount);
    EXPECT_EQ(stateBytes(), before);
    EXPECT_TRUE(temporaries().isEmpty());
}

// A receipt the reader would refuse is refused before the write too, so the file stays readable.
TEST_F(SyncStateFile, AnUpdateLeavingAReceiptTheReaderRefusesWritesNothing)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    const QUuid record = synctest::uuid(5);
    // Each status is paired with optional values that do not fit it: notFound with either value
    // set, deleted with 3 but without the last one, and purged with both.
    const std::vector<SyncPrivacyReceipt> unreadable {
        { kAccount, record, SyncPrivacyReceipt::Status::notFound, 3, std::nullopt },
        { kAccount, record, SyncPrivacyReceipt::Status::notFound, std::nullopt, 40.0 },
        { kAccount, record, SyncPrivacyReceipt::Status::deleted, 3, std::nullopt },
        { kAccount, record, SyncPrivacyReceipt::Status::purged, 3, 40.0 },
    };
    for (const SyncPrivacyReceipt& receipt : unreadable) {
        EXPECT_EQ(synctest::syncFailureOf([&] {
            update([&](SyncDeviceState& state) {
                // Gives the deletion a vocabulary record of its own revision, 2, in an enabled
                // scope, so the state around the receipt is filled in.
                state.replica.records.insert_or_assign(
                    record, synctest::active(5, 2, synctest::vocabulary(QStringLiteral("a"))));
                state.enabledScopes.insert(SyncScope::library);
                state.privacyDeletions.insert_or_assign(
                    record, SyncPrivacyDeletion { synctest::uuid(6), record, SyncValue::Kind::vocabulary, 2, receipt });
            });
        }),
            SyncFailure::corruptSnapshot)
            << receipt.toJson().dump();
    }
    EXPECT_EQ(stateBytes(), before);
    EXPECT_NO_THROW(load());
}

TEST_F(SyncStateFile, AWorkerUpdateRunsOffTheMainThreadAndAFailingOneWritesNothing)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    // Changes the state before it throws, so unchanged bytes show that the edited copy was
    // dropped.
    const auto failing = [](SyncDeviceState& state) {
        state.setScope(true, SyncScope::history);
        throw std::runtime_error("body");
    };
    EXPECT_THROW(test::waitFor(queue.updateOnWorker(nullptr, {}, failing)), std::runtime_error);
    EXPECT_EQ(stateBytes(), before);

    const auto blocking = [](SyncDeviceState& state) {
        state.setScope(true, SyncScope::history);
        // The result tells where the body ran; false means a worker thread.
        return isMainThread();
    };
    EXPECT_FALSE(test::waitFor(queue.updateOnWorker(nullptr, {}, blocking)));
    EXPECT_TRUE(load().enabledScopes.contains(SyncScope::history));
}

TEST_F(SyncStateFile, AWorkerReadRunsOffTheMainThreadWritesNothingAndNeedsTheSession)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    // An update would replace the file even without a change, so an equal inode later shows that
    // no write took place.
    const ino_t inode = inodeOf(statePath());
    const auto reading = [](const SyncDeviceState& state) { return std::pair { isMainThread(), state.accountID() }; };
    auto fence = std::make_shared<SyncSessionFence>(100, [] { return 10.0; });
    const auto [onMainThread, account] = test::waitFor(queue.readOnWorker(fence, {}, reading));
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(account, load().accountID());
    EXPECT_EQ(inodeOf(statePath()), inode);
    EXPECT_EQ(stateBytes(), before);

    // The same read with an ended session must fail before its body starts.
    fence->invalidate();
    bool ran = false;
    EXPECT_THROW(test::waitFor(queue.readOnWorker(fence, {}, [&](const SyncDeviceState&) { ran = true; })),
        SyncEngineFailureError);
    EXPECT_FALSE(ran);
}

// A step that awaits another store's write keeps the state file's turn; the state it read
// stays what the file holds, and the file is left as it was.
TEST_F(SyncStateFile, AReadAcrossAStepKeepsItsTurnWritesNothingAndNeedsTheSession)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    const ino_t inode = inodeOf(statePath());
    // Holds the step in the middle of its work until the test completes it.
    const OneShot<> gate;
    std::vector<QString> order;
    // A coroutine lambda's captures belong to the lambda object and not to the coroutine's frame,
    // so the object is named here and outlives the wait at the gate.
    SyncStoreQueue::ReadStep step = [&](const SyncDeviceState& state) -> QCoro::Task<void> {
        co_await gate;
        // Records whether the state it was given changed during the wait. An update that got in
        // between would show up as "read changed" or as a different order.
        order.push_back(state.enabledScopes.contains(SyncScope::history) ? "read changed" : "read");
    };
    auto fence = std::make_shared<SyncSessionFence>(100, [] { return 10.0; });
    auto reading = queue.readAcross(fence, {}, step);
    // Started while the read is suspended at the gate, so the two compete for the same turn.
    auto updating = queue.update(nullptr, {}, [&](SyncDeviceState& state) {
        state.setScope(true, SyncScope::history);
        order.push_back("update");
    });
    // Gives the update every chance to run too early; an empty order afterwards shows that it is
    // really waiting.
    test::runUntilIdle();
    EXPECT_TRUE(order.empty()) << "the update waits for the read's turn";
    EXPECT_EQ(inodeOf(statePath()), inode);
    EXPECT_EQ(stateBytes(), before);
    gate.complete();
    test::waitFor(std::move(reading));
    // Checked before waiting for the update, which replaces the file and so changes the inode.
    EXPECT_EQ(inodeOf(statePath()), inode) << "a read writes nothing";
    test::waitFor(std::move(updating));
    EXPECT_EQ(order, (std::vector<QString> { "read", "update" }));

    fence->invalidate();
    bool ran = false;
    SyncStoreQueue::ReadStep refused = [&](const SyncDeviceState&) -> QCoro::Task<void> {
        ran = true;
        co_return;
    };
    EXPECT_THROW(test::waitFor(queue.readAcross(fence, {}, refused)), SyncEngineFailureError);
    EXPECT_FALSE(ran);
}

TEST_F(SyncStateFile, AWorkerBodyThatWaitsNeverHoldsUpTheSessionsEnd)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    auto fence = std::make_shared<SyncSessionFence>(100, [] { return 10.0; });
    // Set on the worker thread and polled from the test's thread, hence atomic.
    std::atomic<bool> entered = false;
    std::promise<void> release;
    // A shared_future can be copied, so the body can be copied along with it; a plain future would
    // make the lambda move-only.
    const auto waiting = [&, released = release.get_future().share()](SyncDeviceState& state) {
        entered = true;
        released.wait();
        state.setScope(true, SyncScope::history);
    };
    // Has three states: empty while the update runs, a null pointer when it succeeded and an
    // exception when it failed.
    std::optional<std::exception_ptr> ended;
    auto running = [&]() -> QCoro::Task<void> {
        try {
            auto updating = queue.updateOnWorker(fence, {}, waiting);
            co_await std::move(updating);
            ended = nullptr;
        } catch (...) {
            ended = std::current_exception();
        }
    };
    auto task = running();
    // The body must already be running. If the session ended earlier, the update would be refused
    // before the body, which is a different case.
    ASSERT_TRUE(test::processEventsUntil([&] { return entered.load(); }));
    // Returns at once while the body still waits on its worker.
    fence->invalidate();
    // Released only after invalidate has returned. If invalidate waited for the body, this line
    // would not be reached and the test would hang.
    release.set_value();
    ASSERT_TRUE(test::processEventsUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended) << "the write after the body is refused";
    EXPECT_EQ(stateBytes(), before);
}

TEST_F(SyncStateFile, AnEndedSessionWritesNothing)
{
    plant(envelope(7));
    const QByteArray before = stateBytes();
    // True just for sessionUnavailable. An update that goes through gives false, and so does
    // another engine failure.
    const auto refused = [&](const std::function<void(SyncDeviceState&)>& body, std::shared_ptr<SyncSessionFence> fence) {
        try {
            update(body, std::move(fence));
        } catch (const SyncEngineFailureError& e) {
            return e.failure() == SyncEngineFailure::sessionUnavailable;
        }
        return false;
    };
    auto invalidated = std::make_shared<SyncSessionFence>(100, [] { return 10.0; });
    invalidated->invalidate();
    bool ran = false;
    EXPECT_TRUE(refused([&](SyncDeviceState&) { ran = true; }, invalidated));
    EXPECT_FALSE(ran);

    // The session ends after the body: the write is still refused.
    auto ending = std::make_shared<SyncSessionFence>(100, [] { return 10.0; });
    EXPECT_TRUE(refused([&](SyncDeviceState& state) {
        state.setScope(true, SyncScope::history);
        // The fence is still live when the body starts and has ended when it returns, so the check
        // before the write is what refuses.
        ending->invalidate();
    }, ending));
    EXPECT_EQ(stateBytes(), before);
    // The state file already exists, so a creation that got past the session check would fail with
    // alreadyExists, which is another exception type.
    EXPECT_THROW(test::waitFor(queue.create(invalidated, {})), SyncEngineFailureError);
}

TEST_F(SyncStateFile, TwoStoresOfOneAccountTakeTurns)
{
    test::waitFor(queue.create(nullptr, {}));
    // A queue of its own, so the turns cannot come from the order within a single queue.
    SyncStoreQueue other { store };
    std::vector<std::pair<QUuid, QUuid>> seen;
    // Notes the consent before and after its change, which links the two updates to each other in
    // whichever order they run.
    const auto body = [&](SyncDeviceState& state) {
        const QUuid before = state.consentID;
        state.setScope(true, SyncScope::library);
        seen.emplace_back(before, state.consentID);
    };
    // Both updates are started before either is waited for, so they overlap.
    auto first = queue.update(nullptr, {}, body);
    auto second = other.update(nullptr, {}, body);
    test::waitFor(first);
    test::waitFor(second);
    ASSERT_EQ(seen.size(), 2u);
    // Had both bodies started from the same state, the second would show the original consent here
    // and its write would drop the first one's.
    EXPECT_EQ(seen[1].first, seen[0].second) << "the second body saw the first one's write";
    EXPECT_EQ(load().consentID, seen[1].second);
}

TEST_F(SyncStateFile, AWriteOfAnotherQueueIsSeenByTheNextRead)
{
    test::waitFor(queue.create(nullptr, {}));
    const auto consent = [&] { return test::waitFor(queue.read([](const SyncDeviceState& s) { return s.consentID; })); };
    // Reads once through this queue before the other one writes, so a state remembered from here
    // would be stale at the next read.
    const QUuid first = consent();
    SyncStoreQueue other { store };
    test::waitFor(other.update(nullptr, {}, [](SyncDeviceState& state) { state.setScope(true, SyncScope::library); }));
    const QUuid second = consent();
    EXPECT_NE(second, first);
    EXPECT_EQ(second, test::waitFor(other.read([](const SyncDeviceState& s) { return s.consentID; })));
    // An update must start from the other queue's write as well, or it would put the old consent
    // back.
    update([&](SyncDeviceState& state) { EXPECT_EQ(state.consentID, second); });
}

// Describes one way to rewrite the file in place. A damaged row replaces the consent with
// characters that are no UUID and expects the load to fail.
struct InPlaceRow {
    const char* name;
    // Appended to the file after its consent is replaced; empty keeps its size.
    QByteArray tail;
    bool keepModificationTime;
    bool damaged;
};

class SyncStateFileInPlace : public SyncStateFile, public ::testing::WithParamInterface<InPlaceRow> { };

// The file's own inode rewritten between two reads of one queue: the second read decodes the
// new bytes even when the size and the modification time are those of the old ones.
TEST_P(SyncStateFileInPlace, IsDecodedAgain)
{
    const InPlaceRow& row = GetParam();
    const SyncDeviceState created = test::waitFor(queue.create(nullptr, {}));
    // The queue has now decoded the file once; without this first load there would be no earlier
    // result to confuse with the new bytes.
    EXPECT_EQ(load(), created);
    QByteArray bytes = stateBytes();
    const QByteArray consent = uuidString(created.consentID).toLatin1();
    const QUuid replaced = synctest::uuid(77);
    // The text must occur exactly once, so that the replacement changes the consent and nothing
    // else.
    ASSERT_EQ(bytes.count(consent), 1);
    // Both replacements are as long as the original, so the size changes through the tail alone.
    // The exclamation marks keep the JSON valid, but they are no UUID.
    bytes.replace(consent, row.damaged ? QByteArray(consent.size(), '!') : uuidString(replaced).toLatin1());
    bytes.append(row.tail);

    struct stat before { };
    ASSERT_EQ(::stat(QFile::encodeName(statePath()).constData(), &before), 0);
    QFile file(statePath());
    // Opening with Truncate empties the existing file and keeps its inode, unlike an update, which
    // puts a new file in place.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    if (row.keepModificationTime) {
        // Puts back the access and modification times. The inode's change time cannot be set this
        // way and moves on with the rewrite.
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(statePath()).constData(), times, 0), 0);
    }
    ASSERT_EQ(inodeOf(statePath()), before.st_ino);

    if (row.damaged) {
        EXPECT_EQ(diskFailureOf([&] { load(); }), (SyncDiskFailure { Kind::unreadable }));
        EXPECT_EQ(stateBytes(), bytes);
    } else {
        // The old consent here would mean that the state from the first load was used again.
        EXPECT_EQ(load().consentID, replaced);
    }
}

// The two spaces of newSize are white space after the JSON, so the file stays valid while its size
// grows by 2.
INSTANTIATE_TEST_SUITE_P(Cases, SyncStateFileInPlace,
    ::testing::Values(InPlaceRow { "newSize", "  ", false, false },
        InPlaceRow { "sameSizeAndModificationTime", {}, true, false },
        InPlaceRow { "damagedWithTheSameSizeAndModificationTime", {}, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Stands in for a write on a full disk: the error is in errno, as with the real call.
ssize_t failedWrite(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

// Reports neither progress nor an error and leaves errno alone. The store must turn this into a
// failure, EIO in the table, and not repeat the call without end.
ssize_t emptyWrite(int, const void*, size_t)
{
    return 0;
}

// Fits both the file's fsync and the folder's, so two rows use it at different stages of a write.
int failedFlush(int)
{
    errno = EIO;
    return -1;
}

int failedRename(int, const char*, int, const char*)
{
    errno = EXDEV;
    return -1;
}

// The last field tells whether the new state is in place although the update reports a failure.
struct FaultRow {
    const char* name;
    SyncDiskCalls calls;
    SyncDiskFailure expected;
    bool replaced;
};

class SyncStateFileFaults : public SyncStateFile, public ::testing::WithParamInterface<FaultRow> { };

TEST_P(SyncStateFileFaults, KeepTheOldFileUntilTheRenameAndTheNewOneAfter)
{
    const FaultRow& row = GetParam();
    const SyncDeviceState old = test::waitFor(queue.create(nullptr, {}));
    const QByteArray before = stateBytes();
    // Set before the failing queue is built, so that queue writes with the substituted calls.
    store.setCallsForTesting(row.calls);
    SyncStoreQueue failing { store };
    QUuid written;
    EXPECT_EQ(diskFailureOf([&] {
        test::waitFor(failing.update(nullptr, {}, [&](SyncDeviceState& state) {
            state.setScope(true, SyncScope::library);
            // Kept outside the body because the update throws and returns no result.
            written = state.consentID;
        }));
    }),
        row.expected);
    // The consent on disk tells which of the two states is in place after the failure.
    EXPECT_EQ(load().consentID, row.replaced ? written : old.consentID);
    if (!row.replaced) {
        EXPECT_TRUE(stateBytes() == before) << "the old state.json changed";
    }
    EXPECT_TRUE(temporaries().isEmpty());
}

const SyncDiskCalls& real = SyncDiskCalls::system();

// Each row replaces one call and keeps the other three. A failure up to the rename leaves the old
// file in place. The folder's fsync comes after the rename, so the new state is already visible,
// but it is not certain to survive a power loss; the update reports that as commitUncertain.
INSTANTIATE_TEST_SUITE_P(Cases, SyncStateFileFaults,
    ::testing::Values(
        FaultRow { "write", { failedWrite, real.fsync, real.renameat, real.fsyncFolder }, { Kind::system, ENOSPC }, false },
        FaultRow { "writeOfNothing", { emptyWrite, real.fsync, real.renameat, real.fsyncFolder }, { Kind::system, EIO },
            false },
        FaultRow { "fsync", { real.write, failedFlush, real.renameat, real.fsyncFolder }, { Kind::system, EIO }, false },
        FaultRow { "rename", { real.write, real.fsync, failedRename, real.fsyncFolder }, { Kind::system, EXDEV }, false },
        FaultRow { "folderFsync", { real.write, real.fsync, real.renameat, failedFlush }, { Kind::commitUncertain },
            true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
