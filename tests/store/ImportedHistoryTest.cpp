/*
 * Runs the archive of imported dictations against a real SQLite file in a temporary folder and
 * checks what callers get back as well as what is left on disk. The fixture builds the archive
 * without touching the disk; its operations return tasks, which the tests finish on the event loop
 * with wait or, where a failure is expected, archiveErrorOf. A second raw connection then inspects
 * the file, damages a row or holds a lock. That connection cannot create the file, so an archive
 * operation or the test itself must have made it first.
 */
#include "store/ImportedHistory.h"
#include "runtime/AtomicFile.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "store/ArchiveError.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SqliteThreadProbe.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <sys/stat.h>

using namespace cantomelle;

namespace {

// Pads n to twelve decimal digits, so idNumber(25) ends in 000000000025. The ids therefore sort in
// the order of their numbers, which the tests of ordering and ties depend on.
QUuid idNumber(int n)
{
    return *parseUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Sets just the fields that have columns of their own, so the row is stored with a null payload.
CaptureResult plain(int n, const QString& text, double created)
{
    return CaptureResult { idNumber(n), text, created };
}

// Adds fields that have no column, which makes the archive write a payload. The state and the
// seconds are fixed, so two calls with equal arguments give equal captures.
CaptureResult rich(int n, const QString& text, double created, const QString& original)
{
    CaptureResult c = plain(n, text, created);
    c.originalText = original;
    c.cleanupState = QStringLiteral("cleaned");
    c.recordingSeconds = 3.5;
    return c;
}

// The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. The zeroed
// struct makes a path that does not exist read as mode 0, which matches none of the expected
// modes.
unsigned modeOf(const QString& path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// A file that cannot be opened reads as empty, so a check that some text is absent means something
// only after a check that it was once present.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finishes the task and returns the code of the ArchiveFailure it throws; other exceptions pass
// through to the test. The value returned after a task that succeeds is there because something
// must be returned: the failure is already recorded, even for a caller that expects
// invalidPackage.
template <class T> ArchiveError archiveErrorOf(QCoro::Task<T>&& task)
{
    try {
        test::waitFor(task);
    } catch (const ArchiveFailure& failure) {
        return failure.error();
    }
    ADD_FAILURE() << "no archive failure";
    return ArchiveError::invalidPackage;
}

std::vector<QString> textsOf(const std::vector<CaptureResult>& captures)
{
    std::vector<QString> texts;
    for (const CaptureResult& c : captures)
        texts.push_back(c.text.toString());
    return texts;
}

class ImportedHistoryTest : public ::testing::Test {
protected:
    QString folder() const { return m_temp.file(QStringLiteral("Cantomelle")); }
    QString file() const { return folder() + QStringLiteral("/imported-history.sqlite"); }

    // A second, independent connection to the same file.
    SQLite::Database rawDb() const
    {
        // Without OPEN_CREATE this throws when the file is missing, so a test cannot make the file
        // by accident while looking at it.
        return SQLite::Database(QFile::encodeName(file()).toStdString(), SQLite::OPEN_READWRITE);
    }

    // Gives a temporary task a name, so calls can be nested inside expectations. What the task
    // throws comes out of here.
    template <class T> T wait(QCoro::Task<T>&& task) { return test::waitFor(task); }

    // Makes the sync table by hand, because inserting and removing captures do not create it. IF
    // NOT EXISTS lets the call be repeated.
    void createSyncTable()
    {
        rawDb().exec("CREATE TABLE IF NOT EXISTS history_sync (id TEXT PRIMARY KEY NOT NULL, origin BLOB NOT NULL, "
                     "baseline BLOB, removed INTEGER NOT NULL DEFAULT 0 CHECK(removed IN (0,1)))");
    }

    // Leaves baseline null and lets removed take its default of 0, the state of a row whose
    // capture is still stored.
    void addSyncRow(int n)
    {
        SQLite::Database db = rawDb();
        SQLite::Statement add(db, "INSERT INTO history_sync(id,origin) VALUES(?,x'7B7D')");
        add.bind(1, uuidString(idNumber(n)).toStdString());
        add.exec();
    }

    // Tells three states apart: no value when there is no row, 0 for a row not marked, and 1 for a
    // row marked by a removal.
    std::optional<int> syncRowRemoved(int n)
    {
        SQLite::Database db = rawDb();
        SQLite::Statement query(db, "SELECT removed FROM history_sync WHERE id=?");
        query.bind(1, uuidString(idNumber(n)).toStdString());
        if (!query.executeStep())
            return std::nullopt;
        return query.getColumn(0).getInt();
    }

    // The assignment goes into the statement as SQL, not as a bound value, so a case can use
    // expressions such as 9e999 or a CAST. It must therefore come from constants in the tests.
    void setColumn(int n, const char* assignment)
    {
        SQLite::Database db = rawDb();
        SQLite::Statement update(db, std::string("UPDATE history SET ") + assignment + " WHERE id=?");
        update.bind(1, uuidString(idNumber(n)).toStdString());
        update.exec();
    }

    // Must stay declared before history: members are initialised in order and file() reads this
    // folder. Destruction runs the other way, so the archive goes before the folder it lives in.
    test::TemporaryFolder m_temp;
    ImportedHistory history { file() };
};

TEST_F(ImportedHistoryTest, TheFirstOperationMakesAPrivateFolderAndFile)
{
    EXPECT_FALSE(QFileInfo::exists(folder())) << "creating the actor touches nothing";
    // Counting is enough to create the folder, the file and the schema, and a new archive counts
    // as zero rather than as an error.
    EXPECT_EQ(wait(history.count()), 0);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);

    SQLite::Database db = rawDb();
    EXPECT_TRUE(db.tableExists("history"));
    SQLite::Statement index(db, "SELECT 1 FROM sqlite_master WHERE type='index' AND name='history_date'");
    EXPECT_TRUE(index.executeStep());
}

TEST_F(ImportedHistoryTest, AnExistingFileWithLooseModeIsMadePrivate)
{
    QDir().mkpath(folder());
    {
        // The inner scope closes this connection before the mode is loosened, so the archive is
        // the next to open the file.
        SQLite::Database db(QFile::encodeName(file()).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }
    ::chmod(QFile::encodeName(file()).constData(), 0644);
    wait(history.count());
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(ImportedHistoryTest, InsertingTheSameCaptureTwiceKeepsOneRow)
{
    // The result counts rows added, not captures given, so the second, identical insert returns 0.
    // An empty batch is valid and returns 0 as well.
    EXPECT_EQ(wait(history.insert({ rich(1, QStringLiteral("Hello"), 10, QStringLiteral("hello")) })), 1);
    EXPECT_EQ(wait(history.insert({ rich(1, QStringLiteral("Hello"), 10, QStringLiteral("hello")) })), 0);
    EXPECT_EQ(wait(history.count()), 1);
    EXPECT_EQ(wait(history.insert({})), 0);
}

TEST_F(ImportedHistoryTest, PayloadsHoldPublicFieldsOfRichCapturesOnly)
{
    CaptureResult withOrigin = rich(2, QStringLiteral("Rich"), 20, QStringLiteral("rich"));
    withOrigin.localSyncOrigin = CaptureSyncOrigin { QUuid::createUuid(), QUuid::createUuid() };
    wait(history.insert({ plain(1, QStringLiteral("Plain"), 10), withOrigin }));

    SQLite::Database db = rawDb();
    // Ordering by id puts the plain capture first, so the first payload must be null and the
    // second must hold the JSON.
    SQLite::Statement rows(db, "SELECT payload FROM history ORDER BY id");
    ASSERT_TRUE(rows.executeStep());
    EXPECT_TRUE(rows.getColumn(0).isNull());
    ASSERT_TRUE(rows.executeStep());
    const std::string payload = rows.getColumn(0).getString();
    EXPECT_NE(payload.find("\"originalText\":\"rich\""), std::string::npos);
    EXPECT_EQ(payload.find("localSyncOrigin"), std::string::npos) << "the sync origin never reaches the archive";

    const auto back = wait(history.record(idNumber(2)));
    ASSERT_TRUE(back);
    CaptureResult expected = withOrigin;
    // The capture must come back equal in everything but the origin, so that field alone is
    // cleared before comparing.
    expected.localSyncOrigin.reset();
    EXPECT_EQ(*back, expected);
    EXPECT_EQ(*wait(history.record(idNumber(1))), plain(1, QStringLiteral("Plain"), 10));
    EXPECT_FALSE(wait(history.record(idNumber(3))));
}

TEST_F(ImportedHistoryTest, ARicherCopyFillsInAMissingPayloadOnly)
{
    wait(history.insert({ plain(1, QStringLiteral("Same"), 10), plain(2, QStringLiteral("Other"), 20) }));
    // Capture 1 agrees with its stored row in text and date, so its payload is adopted. Capture 2
    // has other text under the same id, so its row stays as it was. Neither adds a row, hence 0.
    EXPECT_EQ(wait(history.insert({ rich(1, QStringLiteral("Same"), 10, QStringLiteral("same")),
                  rich(2, QStringLiteral("Changed"), 20, QStringLiteral("x")) })),
        0);
    EXPECT_EQ(wait(history.record(idNumber(1)))->originalText, QStringLiteral("same"));
    EXPECT_EQ(*wait(history.record(idNumber(2))), plain(2, QStringLiteral("Other"), 20));

    EXPECT_EQ(wait(history.insert({ rich(1, QStringLiteral("Same"), 10, QStringLiteral("later")) })), 0);
    EXPECT_EQ(wait(history.record(idNumber(1)))->originalText, QStringLiteral("same")) << "a payload is never replaced";
}

TEST_F(ImportedHistoryTest, ABatchWithACaptureThatCannotBeEncodedKeepsNothing)
{
    CaptureResult broken = rich(2, QStringLiteral("Broken"), 20, QStringLiteral("b"));
    // JSON has no way to write infinity, so encoding this capture fails. The plain capture ahead
    // of it is sound and must still not be kept.
    broken.recordingSeconds = INFINITY;
    auto insert = history.insert({ plain(1, QStringLiteral("Fine"), 10), broken });
    EXPECT_THROW(test::waitFor(insert), JsonEncodingError);
    EXPECT_EQ(wait(history.count()), 0);
}

TEST_F(ImportedHistoryTest, ACaptureThatCannotBeEncodedFarIntoALongBatchKeepsNothing)
{
    // Far enough that the rows before it were already inserted when its turn to encode came.
    std::vector<CaptureResult> batch;
    for (int n = 1; n <= 10'000; ++n)
        batch.push_back(rich(n, QStringLiteral("Fine"), n, QStringLiteral("fine")));
    // Spoils the last of the 10,000 captures, so a batch saved in separately committed parts would
    // leave rows behind and the count below would not be 0.
    batch.back().recordingSeconds = INFINITY;
    auto insert = history.insert(std::move(batch));
    EXPECT_THROW(test::waitFor(insert), JsonEncodingError);
    EXPECT_EQ(wait(history.count()), 0);
}

TEST_F(ImportedHistoryTest, ANewlyInsertedIdLosesItsStaleSyncRow)
{
    wait(history.insert({ plain(2, QStringLiteral("Present"), 20) }));
    createSyncTable();
    addSyncRow(1);
    addSyncRow(2);
    // One batch holds a new id and one already stored, both with a sync row, so the clearing has
    // to be decided for each capture and not for the batch.
    wait(history.insert({ plain(1, QStringLiteral("New"), 10), plain(2, QStringLiteral("Present"), 20) }));
    // Tests whether the optional is empty, not the number in it: a row with removed at 0 would
    // still count as true and fail here.
    EXPECT_FALSE(syncRowRemoved(1)) << "re-imported after removal: starts without bookkeeping";
    EXPECT_EQ(syncRowRemoved(2), 0) << "already stored: keeps its link row";
}

TEST_F(ImportedHistoryTest, RemovalByIdByDateOrAll)
{
    wait(history.insert({ plain(1, QStringLiteral("a"), 10), plain(2, QStringLiteral("b"), 20),
        plain(3, QStringLiteral("c"), 30), plain(4, QStringLiteral("d"), 40) }));
    createSyncTable();
    for (int n : { 1, 2, 3, 4 })
        addSyncRow(n);

    // Capture 4 was created at 40, later than the given 35, and is removed all the same. Its sync
    // row is kept and marked with 1, not deleted.
    EXPECT_EQ(wait(history.remove(idNumber(4), 35.0)), 1) << "with an id the date is ignored";
    EXPECT_EQ(syncRowRemoved(4), 1);
    EXPECT_EQ(syncRowRemoved(3), 0);
    // The bound is exclusive: the captures at 10 and 20 go, while capture 3, created at exactly
    // 30, stays.
    EXPECT_EQ(wait(history.remove(std::nullopt, 30.0)), 2);
    EXPECT_EQ(syncRowRemoved(1), 1);
    EXPECT_EQ(syncRowRemoved(2), 1);
    EXPECT_EQ(syncRowRemoved(3), 0);
    EXPECT_EQ(wait(history.remove(idNumber(9), std::nullopt)), 0);
    // With neither id nor date everything goes, and by now that is capture 3 alone. The call
    // before it shows that an unknown id removes nothing and is no error.
    EXPECT_EQ(wait(history.remove(std::nullopt, std::nullopt)), 1);
    EXPECT_EQ(syncRowRemoved(3), 1);
    EXPECT_EQ(wait(history.count()), 0);
}

TEST_F(ImportedHistoryTest, RemovedTextIsOverwrittenInTheFile)
{
    const QString secret = QStringLiteral("PRIVATE-DICTATION-7f3a9c");
    std::vector<CaptureResult> rows;
    for (int n = 1; n <= 50; ++n)
        rows.push_back(plain(n, n == 25 ? secret : QStringLiteral("ordinary text %1").arg(n), n));
    wait(history.insert(rows));
    // Makes sure the text can be found as plain bytes first; otherwise its absence after the
    // removal would prove nothing. SQLite by default may leave deleted content in the file until
    // the space is used again.
    ASSERT_TRUE(contentsOf(file()).contains(secret.toUtf8()));
    wait(history.remove(idNumber(25), std::nullopt));
    EXPECT_FALSE(contentsOf(file()).contains(secret.toUtf8()));
}

TEST_F(ImportedHistoryTest, PagesAreNewestFirstThenById)
{
    // Inserted out of order, with captures 2 and 3 sharing the date 20, so neither insertion order
    // nor date alone gives the expected list. The lower id comes first in the tie.
    wait(history.insert({ plain(3, QStringLiteral("tie b"), 20), plain(1, QStringLiteral("old"), 10),
        plain(2, QStringLiteral("tie a"), 20), plain(4, QStringLiteral("new"), 30) }));
    const std::vector<QString> all
        = { QStringLiteral("new"), QStringLiteral("tie a"), QStringLiteral("tie b"), QStringLiteral("old") };
    // A limit of -1 means no limit. Below, offset 1 with limit 2 skips "new" and returns the two
    // ties, and an offset past the last row gives an empty page.
    EXPECT_EQ(textsOf(wait(history.page(QString(), 0, -1))), all);
    EXPECT_EQ(textsOf(wait(history.page(QString(), -5, -1))), all) << "a negative offset starts at the first row";
    EXPECT_EQ(textsOf(wait(history.page(QString(), 1, 2))),
        (std::vector<QString> { QStringLiteral("tie a"), QStringLiteral("tie b") }));
    EXPECT_TRUE(wait(history.page(QString(), 10, 5)).empty());
}

struct SearchCase {
    const char* name;
    const char* query;
    // Capture numbers in ascending order, since the test sorts what it finds before comparing.
    std::vector<int> found;
};

class ImportedHistorySearch : public ImportedHistoryTest, public ::testing::WithParamInterface<SearchCase> { };

TEST_P(ImportedHistorySearch, FindsTheQueryAsTextAndNothingElse)
{
    wait(history.insert({
        plain(1, QStringLiteral("Save 50% on the 1_000 plan"), 10),
        plain(2, QStringLiteral("She said \"don't\" and 'won't'"), 20),
        plain(3, QStringLiteral("Встреча в МОСКВЕ завтра"), 30),
        plain(4, QStringLiteral("Quel ÉLAN pour l'équipe"), 40),
        rich(5, QStringLiteral("Cleaned sentence"), 50, QStringLiteral("um the raw words were here")),
        plain(6, QStringLiteral("東京で会議"), 60),
        plain(7, QStringLiteral("plain 50 percent"), 70),
    }));
    std::vector<int> found;
    // Reads the capture's number back from the last two digits of its id, which is enough for
    // numbers up to 99: an id ending in 05 gives 5.
    for (const CaptureResult& c : wait(history.page(QString::fromUtf8(GetParam().query), 0, -1)))
        found.push_back(c.id.toString(QUuid::WithoutBraces).right(2).toInt());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, GetParam().found);
    EXPECT_EQ(wait(history.count()), 7) << "the table survives any query";
}

// Capture 7 holds "50 percent", which the query 50% would also match if the sign were a wildcard,
// and a lone % would then match all seven. The Cyrillic and accented cases need case folding
// beyond ASCII, which SQLite's own LIKE does not do. A plain "e" misses captures 3 and 6, which
// have no Latin e; the one in the Russian text is a different letter.
INSTANTIATE_TEST_SUITE_P(Cases, ImportedHistorySearch,
    ::testing::Values(SearchCase { "percentIsLiteral", "50%", { 1 } }, SearchCase { "loneWildcard", "%", { 1 } },
        SearchCase { "underscoreIsLiteral", "1_0", { 1 } }, SearchCase { "doubleQuotes", "\"don't\"", { 2 } },
        SearchCase { "singleQuote", "'won", { 2 } }, SearchCase { "injection", "x'); DROP TABLE history; --", {} },
        SearchCase { "cyrillicAcrossCase", "москве", { 3 } }, SearchCase { "accentedAcrossCase", "élan", { 4 } },
        SearchCase { "originalTextInThePayload", "RAW WORDS", { 5 } }, SearchCase { "cjk", "会議", { 6 } },
        SearchCase { "everywhere", "e", { 1, 2, 4, 5, 7 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportedHistoryTest, AFileFromBeforePayloadsGainsTheColumn)
{
    QDir().mkpath(folder());
    {
        SQLite::Database db(QFile::encodeName(file()).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The older table has three columns. The first read must add the payload column and keep
        // the row, which then equals a plain capture because its payload is null.
        db.exec("CREATE TABLE history (id TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL, created REAL NOT NULL)");
        db.exec("INSERT INTO history VALUES('00000000-0000-4000-8000-000000000001','From before',5)");
    }
    const auto rows = wait(history.page(QString(), 0, -1));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front(), plain(1, QStringLiteral("From before"), 5));
    SQLite::Database db = rawDb();
    SQLite::Statement info(db, "SELECT count(*) FROM pragma_table_info('history') WHERE name='payload'");
    ASSERT_TRUE(info.executeStep());
    EXPECT_EQ(info.getColumn(0).getInt(), 1);
}

struct DamagedRow {
    const char* name;
    const char* assignment;
    // True when the payload cannot be decoded as a capture, so JsonDecodingError reaches the
    // caller. False when the values can be read but are not acceptable for the row, which is
    // reported as ArchiveError::database.
    bool decoderError;
};

class ImportedHistoryDamagedRows : public ImportedHistoryTest, public ::testing::WithParamInterface<DamagedRow> { };

TEST_P(ImportedHistoryDamagedRows, FailTheReadThatMeetsThem)
{
    // Row 1 stays intact, so the test can show that damage in row 2 fails a page holding both but
    // not a read of row 1 alone.
    wait(history.insert({ rich(1, QStringLiteral("Fine"), 10, QStringLiteral("fine")),
        rich(2, QStringLiteral("Damaged"), 20, QStringLiteral("d")) }));
    setColumn(2, GetParam().assignment);
    if (GetParam().decoderError) {
        auto read = history.page(QString(), 0, -1);
        EXPECT_THROW(test::waitFor(read), JsonDecodingError);
    } else {
        EXPECT_EQ(archiveErrorOf(history.page(QString(), 0, -1)), ArchiveError::database);
        EXPECT_EQ(archiveErrorOf(history.record(idNumber(2))), ArchiveError::database);
    }
    EXPECT_EQ(wait(history.count()), 2) << "nothing is dropped because it could not be read";
    EXPECT_EQ(wait(history.record(idNumber(1)))->text, QStringLiteral("Fine"));
}

// The first two payloads are valid captures that disagree with their row, in id and in text. 9e999
// is too large for a double and is stored as infinity. The CASTs matter: a payload stored as text
// is itself one of the damaged cases, and without them the others would fail for that reason. An
// empty blob is damage too, unlike a null payload.
INSTANTIATE_TEST_SUITE_P(Cases, ImportedHistoryDamagedRows,
    ::testing::Values(
        DamagedRow { "payloadOfAnotherId",
            R"(payload = CAST('{"id":"00000000-0000-4000-8000-000000000009","text":"Damaged","createdAt":20}' AS BLOB))",
            false },
        DamagedRow { "payloadOfOtherText",
            R"(payload = CAST('{"id":"00000000-0000-4000-8000-000000000002","text":"Other","createdAt":20}' AS BLOB))",
            false },
        DamagedRow { "infiniteTime", "created = 9e999", false },
        DamagedRow { "payloadAsText", "payload = 'text'", false },
        DamagedRow { "emptyPayload", "payload = x''", false },
        DamagedRow { "payloadNotJson", "payload = CAST('{nope' AS BLOB)", true },
        DamagedRow { "payloadMissingText",
            R"(payload = CAST('{"id":"00000000-0000-4000-8000-000000000002","createdAt":20}' AS BLOB))", true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportedHistoryTest, ABadIdFailsTheListOfIds)
{
    wait(history.insert({ plain(1, QStringLiteral("a"), 1) }));
    // Goes around the archive, since the id column accepts any text. One bad id fails the whole
    // list instead of being left out.
    rawDb().exec("INSERT INTO history(id,text,created) VALUES('not-a-uuid','b',2)");
    EXPECT_EQ(archiveErrorOf(history.allIDs()), ArchiveError::database);
}

TEST_F(ImportedHistoryTest, RecordsTakeAtMostAHundredIds)
{
    std::set<QUuid> tooMany;
    // 101 ids are one over the limit. The request is refused before the file is opened, and an
    // empty set is answered just as early.
    for (int n = 1; n <= 101; ++n)
        tooMany.insert(idNumber(n));
    EXPECT_EQ(archiveErrorOf(history.records(tooMany)), ArchiveError::invalidPackage);
    EXPECT_TRUE(wait(history.records({})).empty());
    EXPECT_FALSE(QFileInfo::exists(file())) << "neither asking opened the file";

    wait(history.insert({ plain(3, QStringLiteral("c"), 3), plain(1, QStringLiteral("a"), 1) }));
    // Capture 2 was never stored and is simply left out. The result is in a fixed order, not in
    // the order the ids are written here.
    EXPECT_EQ(textsOf(wait(history.records({ idNumber(3), idNumber(2), idNumber(1) }))),
        (std::vector<QString> { QStringLiteral("a"), QStringLiteral("c") }));
}

TEST_F(ImportedHistoryTest, ExistingIdsNeverCreateTheFileAndGoInChunks)
{
    // Unlike count, this question must not create anything: without a file the answer is an empty
    // set.
    EXPECT_TRUE(wait(history.existingIDs({ idNumber(1) })).empty());
    EXPECT_FALSE(QFileInfo::exists(folder()));

    std::vector<CaptureResult> stored;
    std::set<QUuid> asked;
    std::set<QUuid> expected;
    // Asks for 250 ids, more than records would accept, and stores the 125 even ones. A slip where
    // one group of ids ends and the next begins would show as a missing or extra id.
    for (int n = 1; n <= 250; ++n) {
        asked.insert(idNumber(n));
        if (n % 2 == 0) {
            stored.push_back(plain(n, QStringLiteral("x"), n));
            expected.insert(idNumber(n));
        }
    }
    wait(history.insert(stored));
    EXPECT_EQ(wait(history.existingIDs(asked)), expected);
    EXPECT_EQ(wait(history.allIDs()), expected);
}

TEST_F(ImportedHistoryTest, TheUsagePassSkipsDictationsCountedAlready)
{
    CaptureResult timed = rich(1, QStringLiteral("One two three"), 10, QStringLiteral("one two three four"));
    timed.recordingSeconds = 6;
    wait(history.insert({ timed, plain(2, QStringLiteral("  "), 20), plain(3, QStringLiteral("Skipped words"), 30) }));
    UsageSummary start;
    start.entries = 5;
    // Starts from 5 entries and adds captures 1 and 2, giving 7; capture 3 is excluded, so its two
    // words are not counted. The capture of spaces counts as an entry and as blank. Words come
    // from the final text, three of them, and recognized words from the original text of the timed
    // capture, four.
    const UsageSummary totals = wait(history.usageSummary(start, { idNumber(3) }));
    EXPECT_EQ(totals.entries, 7);
    EXPECT_EQ(totals.words, 3);
    EXPECT_EQ(totals.blankEntries, 1);
    EXPECT_EQ(totals.timedEntries, 1);
    EXPECT_EQ(totals.recordedSeconds, 6);
    EXPECT_EQ(totals.recognizedWords, 4);
}

TEST_F(ImportedHistoryTest, CancelledReadsThrowTheCancellation)
{
    wait(history.insert({ plain(1, QStringLiteral("a"), 1) }));
    CancelToken token;
    // Cancelled before any read starts. The capture asked for does exist, so the exceptions come
    // from the token and not from missing data.
    token.cancel();
    EXPECT_THROW(wait(history.record(idNumber(1), token)), Cancelled);
    EXPECT_THROW(wait(history.records({ idNumber(1) }, token)), Cancelled);
    EXPECT_THROW(wait(history.existingIDs({ idNumber(1) }, token)), Cancelled);
    EXPECT_THROW(wait(history.usageSummary({}, {}, token)), Cancelled);
    EXPECT_THROW(wait(history.page(QString(), 0, -1, {}, token)), Cancelled);
}

TEST_F(ImportedHistoryTest, CancellingALongSearchStopsItInsideTheStatement)
{
    std::vector<CaptureResult> rows;
    for (int n = 1; n <= 3000; ++n)
        rows.push_back(rich(n, QStringLiteral("row %1").arg(n), n, QStringLiteral("original %1").arg(n)));
    wait(history.insert(rows));

    CancelToken token;
    int progressCalls = 0;
    // No row matches, so the search cannot end early by filling a page. The callback cancels at
    // its first call, and a scan that went on would report again and raise the count. Token and
    // counter are captured by reference and must outlive the task.
    auto page = history.page(
        QStringLiteral("no such words"), 0, -1,
        [&] {
            ++progressCalls;
            token.cancel();
        },
        token);
    EXPECT_THROW(test::waitFor(page), Cancelled);
    EXPECT_EQ(progressCalls, 1) << "the first progress report stopped the scan";
}

TEST_F(ImportedHistoryTest, AnotherConnectionsLockFailsAtOnceAndChangesNothing)
{
    wait(history.insert({ plain(1, QStringLiteral("a"), 1) }));
    {
        SQLite::Database other = rawDb();
        // An immediate transaction keeps other writers out but lets readers in, so the insert and
        // the removal fail while count still answers. The exclusive one further down shuts readers
        // out as well.
        other.exec("BEGIN IMMEDIATE");
        EXPECT_EQ(archiveErrorOf(history.insert({ plain(2, QStringLiteral("b"), 2) })), ArchiveError::database);
        EXPECT_EQ(archiveErrorOf(history.remove(std::nullopt, std::nullopt)), ArchiveError::database);
        EXPECT_EQ(wait(history.count()), 1) << "readers still read beside a writer";
        other.exec("ROLLBACK");
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_EQ(archiveErrorOf(history.count()), ArchiveError::database);
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(wait(history.count()), 1);
    // Returns 1 because the refused attempt left nothing of capture 2 behind, and it shows that
    // the archive still works once the lock is gone.
    EXPECT_EQ(wait(history.insert({ plain(2, QStringLiteral("b"), 2) })), 1);
}

TEST_F(ImportedHistoryTest, ADamagedFileIsReportedAndLeftAsItWas)
{
    QDir().mkpath(folder());
    // Not a SQLite file, as the header is wrong. Neither the read nor the insert may replace it
    // with a new, empty archive, so the bytes are compared at the end.
    const QByteArray garbage(4096, 'x');
    ASSERT_TRUE(writeFileAtomically(file(), garbage).ok());
    EXPECT_EQ(archiveErrorOf(history.count()), ArchiveError::database);
    EXPECT_EQ(archiveErrorOf(history.insert({ plain(1, QStringLiteral("a"), 1) })), ArchiveError::database);
    EXPECT_EQ(contentsOf(file()), garbage);
}

TEST_F(ImportedHistoryTest, AFolderThatCannotBeMadeIsAFileError)
{
    // A plain file occupies the folder's path, so the folder cannot be created. The error is a
    // FileFailure, which archiveErrorOf does not catch, hence the direct check.
    ASSERT_TRUE(writeFileAtomically(folder(), "a file where the folder should be").ok());
    auto count = history.count();
    EXPECT_THROW(test::waitFor(count), FileFailure);
}

// Counts through the caller's connection, so inside a transaction it also sees rows not yet
// committed. It throws if the sync table does not exist.
qint64 syncRowCount(SQLite::Database& db)
{
    SQLite::Statement query(db, "SELECT count(*) FROM history_sync");
    query.executeStep();
    return query.getColumn(0).getInt64();
}

// For use inside a transaction body: it writes through the connection it is given. addSyncRow
// opens one of its own, which would run into the lock the transaction holds.
void addSyncRowIn(SQLite::Database& db, int n)
{
    SQLite::Statement add(db, "INSERT INTO history_sync(id,origin) VALUES(?,x'7B7D')");
    add.bind(1, uuidString(idNumber(n)).toStdString());
    add.exec();
}

TEST_F(ImportedHistoryTest, OnlyASyncTransactionMakesTheSyncTableAndNeverTheFile)
{
    // Without a file the two calls differ: syncTransaction fails with a database error, while
    // storedSyncTransaction returns no value. Neither creates the file.
    auto noFile = history.syncTransaction(false, [](SQLite::Database&) { return 1; });
    EXPECT_EQ(archiveErrorOf(std::move(noFile)), ArchiveError::database);
    EXPECT_EQ(wait(history.storedSyncTransaction(false, [](SQLite::Database&) { return 1; })), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(file()));

    wait(history.insert({ plain(1, QStringLiteral("a"), 10) }));
    wait(history.remove(idNumber(1), std::nullopt));
    EXPECT_FALSE(rawDb().tableExists("history_sync")) << "the removal's marking alone makes nothing";

    // The body can count rows straight away, so the table has been created by the time the body
    // runs.
    EXPECT_EQ(wait(history.syncTransaction(false, [](SQLite::Database& db) { return syncRowCount(db); })), 0);
    EXPECT_TRUE(rawDb().tableExists("history_sync"));
}

TEST_F(ImportedHistoryTest, ASyncTransactionThatFailsKeepsNothing)
{
    // Creates the file first, because a sync transaction refuses to.
    wait(history.count());
    auto thrown = history.syncTransaction(true, [](SQLite::Database& db) {
        addSyncRowIn(db, 1);
        throw std::logic_error("body");
    });
    EXPECT_THROW(test::waitFor(thrown), std::logic_error) << "the body's own error passes on";
    // The second insert repeats the primary key, so SQLite itself fails. That error is turned into
    // ArchiveError::database, while the logic_error above arrives unchanged. The first row of
    // either body must be rolled back.
    auto badStatement = history.syncTransaction(true, [](SQLite::Database& db) {
        addSyncRowIn(db, 2);
        addSyncRowIn(db, 2);
    });
    EXPECT_EQ(archiveErrorOf(std::move(badStatement)), ArchiveError::database);
    SQLite::Database db = rawDb();
    EXPECT_EQ(syncRowCount(db), 0);
}

TEST_F(ImportedHistoryTest, AFailingCommitRollsBack)
{
    wait(history.insert({ plain(1, QStringLiteral("a"), 10) }));
    // An empty body is enough to create the sync table, which the reader needs for its count at
    // the end.
    wait(history.syncTransaction(false, [](SQLite::Database&) { }));
    // A reader in another connection keeps the commit from taking its exclusive lock.
    SQLite::Database reader = rawDb();
    // BEGIN alone takes no lock. The step of the query below takes the shared lock, and the open
    // transaction holds it until COMMIT, so the body can write its row and the failure comes at
    // the commit.
    reader.exec("BEGIN");
    SQLite::Statement read(reader, "SELECT count(*) FROM history");
    read.executeStep();
    auto write = history.syncTransaction(true, [](SQLite::Database& db) { addSyncRowIn(db, 1); });
    EXPECT_EQ(archiveErrorOf(std::move(write)), ArchiveError::database);
    // Finishes the query before the transaction ends. The count that follows is then a new read,
    // which sees what the failed commit left in the file.
    read.reset();
    reader.exec("COMMIT");
    EXPECT_EQ(syncRowCount(reader), 0);
}

TEST_F(ImportedHistoryTest, ASyncTransactionWaitsItsTurnBehindALargeImportOffTheMainThread)
{
    std::vector<CaptureResult> rows;
    for (int n = 1; n <= 10'000; ++n)
        rows.push_back(rich(n, QStringLiteral("Dictation %1").arg(n), n, QStringLiteral("dictation %1").arg(n)));
    // Makes the file and its schema before the probe starts, so the probe sees just the import and
    // the sync transaction.
    wait(history.count());

    const test::SqliteThreadProbe probe;
    // Both tasks are started before either is waited for, so the order comes from the archive and
    // not from the test. The sync task is waited for first and must still see all 10,000 rows.
    auto import = history.insert(std::move(rows));
    auto sync = history.syncTransaction(true, [](SQLite::Database& db) {
        addSyncRowIn(db, 1);
        SQLite::Statement count(db, "SELECT count(*) FROM history");
        count.executeStep();
        return count.getColumn(0).getInt64();
    });
    EXPECT_EQ(wait(std::move(sync)), 10'000) << "the import ran first, whole";
    EXPECT_EQ(wait(std::move(import)), 10'000);
    // Shows that the probe did observe the two operations. Without this, zero calls on the main
    // thread could also mean that nothing was recorded.
    EXPECT_GE(probe.connectionsOpened(), 2);
    EXPECT_EQ(probe.callsOnMainThread(), 0);
}

} // namespace
