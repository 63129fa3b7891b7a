/*
 * Checks the import from a Wispr Flow database, from reading the SQLite file to the sentence that
 * reports the result. The fixture builds a small database in its own temporary folder; a test
 * fills it through short-lived connections and then calls read() for the snapshot or failure() for
 * the reason. Tests cover which rows are kept and how, which files are refused, and that reading
 * changes nothing on disk. The last two tests need no database: they check the markup stripper and
 * the summary text.
 */
#include "store/WisprFlowReader.h"
#include "store/WisprImportSummary.h"
#include "store/WisprNoteMarkup.h"
#include "support/Fixtures.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Subtracted from seconds since 1970 to get the times stored in history and notes: 1,700,000,000
// becomes 721,692,800.
constexpr double k1970 = 978'307'200;

// A database laid out as Wispr Flow's, made by the test.
class WisprFlowReaderTest : public ::testing::Test {
protected:
    QString path() const { return m_folder.file(QStringLiteral("Wispr Flow/flow.sqlite")); }

    SQLite::Database database()
    {
        // SQLite can create the file but not its folder, so the folder has to exist first. Each
        // call opens a new connection, which the caller holds for as long as it needs the lock or
        // the transaction.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        return SQLite::Database(QFile::encodeName(path()).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }

    // The full layout with no rows.
    void create()
    {
        SQLite::Database db = database();
        db.exec("CREATE TABLE Dictionary (id TEXT, phrase TEXT, replacement TEXT, isSnippet INTEGER, isDeleted INTEGER "
                "DEFAULT 0, frequencyUsed INTEGER, lastUsed TEXT)");
        // The time columns here and in Notes are declared without a type, so SQLite stores
        // numbers, text and blobs as inserted. The time cases depend on that.
        db.exec("CREATE TABLE History (transcriptEntityId TEXT, timestamp, pastedText TEXT, formattedText TEXT, "
                "asrText TEXT)");
        db.exec("CREATE TABLE Notes (id TEXT, title TEXT, searchableContent TEXT, contentPreview TEXT, content TEXT, "
                "createdAt, modifiedAt, isDeleted INTEGER DEFAULT 0)");
    }

    // The temporary connection closes at the end of the statement, so no lock is left behind for
    // the reader to meet.
    void exec(const std::string& sql) { database().exec(sql); }

    WisprFlowSnapshot read(bool dictionaryOnly = false, WisprFlowReader::Options options = {})
    {
        // Zero stands for "not set" and becomes 5000, which gives the tests a fixed present moment
        // to compare with.
        if (options.now == 0)
            options.now = 5000;
        return WisprFlowReader::read(path(), dictionaryOnly, options);
    }

    std::optional<WisprFlowFailure> failure(WisprFlowReader::Options options = {})
    {
        // Only a read failure becomes a value. A cancellation passes through to the test, and an
        // empty result means that the read succeeded.
        try {
            (void)read(false, options);
        } catch (const WisprFlowReadFailure& failed) {
            return failed.failure();
        }
        return std::nullopt;
    }

    static std::string uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

private:
    test::TemporaryFolder m_folder;
};

TEST_F(WisprFlowReaderTest, AMissingOrForeignFileFails)
{
    // The steps build on one another: first there is no file, then a database without the expected
    // tables, then a Dictionary table that lacks the one column it needs.
    EXPECT_EQ(failure(), WisprFlowFailure::missing);
    exec("CREATE TABLE Photos (id TEXT)");
    EXPECT_EQ(failure(), WisprFlowFailure::unreadable);
    exec("CREATE TABLE Dictionary (id TEXT)");
    EXPECT_EQ(failure(), WisprFlowFailure::unreadable) << "without its phrase column";
}

TEST_F(WisprFlowReaderTest, DictionaryRowsBecomeWordsAndSnippetsMostUsedFirst)
{
    create();
    const std::string id = uuid();
    exec("INSERT INTO Dictionary VALUES ('" + id + "', 'kube', 'Kubernetes', 0, 0, 3, NULL)");
    // Used 9 times against 3 for the row above, so it comes first. The phrase is trimmed and,
    // having no replacement, also serves as the written form. The invalid identifier is replaced
    // by a new one.
    exec("INSERT INTO Dictionary VALUES ('not-a-uuid', '  grafana ', NULL, 0, 0, 9, NULL)");
    exec("INSERT INTO Dictionary VALUES (NULL, 'sig', 'Best, Ada', 1, 0, 5, NULL)");
    // Left out because a snippet without text has nothing to insert. The next two rows go as well:
    // one is marked deleted in spite of its 99 uses, the other has a phrase of 256 characters.
    exec("INSERT INTO Dictionary VALUES (NULL, 'empty snippet', '', 1, 0, 5, NULL)");
    exec("INSERT INTO Dictionary VALUES (NULL, 'gone', 'Gone', 0, 1, 99, NULL)");
    exec("INSERT INTO Dictionary VALUES (NULL, '" + std::string(256, 'p') + "', NULL, 0, 0, 1, NULL)");

    const WisprFlowSnapshot first = read(true);
    ASSERT_EQ(first.words.size(), 2u);
    EXPECT_EQ(first.words[0].spoken, QStringLiteral("grafana"));
    EXPECT_EQ(first.words[0].written, QStringLiteral("grafana"));
    EXPECT_EQ(first.words[1].id, QUuid::fromString(QString::fromStdString(id)));
    EXPECT_EQ(first.words[1].written, QStringLiteral("Kubernetes"));
    ASSERT_EQ(first.snippets.size(), 1u);
    EXPECT_EQ(first.snippets[0].text, QStringLiteral("Best, Ada"));
    EXPECT_TRUE(first.history.empty());
    EXPECT_NE(read(true).words[0].id, first.words[0].id) << "an id that is no UUID is new at each read";
}

TEST_F(WisprFlowReaderTest, OptionalColumnsMayBeMissing)
{
    // Only the phrase is there, so the row must read as an ordinary word that is not deleted.
    exec("CREATE TABLE Dictionary (phrase TEXT)");
    exec("INSERT INTO Dictionary VALUES ('postgres')");
    exec("CREATE TABLE History (transcriptEntityId TEXT, timestamp, formattedText TEXT)");
    const std::string id = uuid();
    exec("INSERT INTO History VALUES ('" + id + "', 1700000000, 'Hello there')");
    exec("CREATE TABLE Notes (id TEXT, title TEXT)");
    exec("INSERT INTO Notes VALUES ('" + uuid() + "', 'Plans')");

    const WisprFlowSnapshot snapshot = read();
    ASSERT_EQ(snapshot.words.size(), 1u);
    ASSERT_EQ(snapshot.history.size(), 1u);
    EXPECT_FALSE(snapshot.history[0].originalText);
    ASSERT_EQ(snapshot.notes.size(), 1u);
    // Without date columns both times fall back to the present moment given by the fixture.
    EXPECT_EQ(snapshot.notes[0].createdAt, 5000);
    EXPECT_EQ(snapshot.notes[0].updatedAt, 5000);
}

struct TimeCase {
    const char* name;
    std::string value;
    // Empty when the value cannot be read as a time, in which case the row must be left out.
    std::optional<double> seconds1970;
};

// Takes only the parameter interface because the fixture already derives from Test; TestWithParam
// would add a second Test base.
class WisprFlowTimeTest : public WisprFlowReaderTest, public ::testing::WithParamInterface<TimeCase> { };

TEST_P(WisprFlowTimeTest, AHistoryTimeReadsAsTheSameMoment)
{
    create();
    // The value goes into the statement as an SQL literal, so the quotes inside a case decide
    // whether a number, text or a blob is stored.
    exec("INSERT INTO History VALUES ('" + uuid() + "', " + GetParam().value + ", 'Text', NULL, NULL)");
    const WisprFlowSnapshot snapshot = read();
    if (!GetParam().seconds1970) {
        EXPECT_TRUE(snapshot.history.empty());
        return;
    }
    ASSERT_EQ(snapshot.history.size(), 1u);
    EXPECT_DOUBLE_EQ(snapshot.history[0].createdAt, *GetParam().seconds1970 - k1970);
}

// Nearly all the valid cases name the same moment, 22:13:20 UTC on 14 November 2023. Large numbers
// are taken as milliseconds, 23:13:20 at +01:00 is moved back an hour, and a time without a zone
// is read as UTC. 30 February is refused and not carried over into March, and text after a valid
// time spoils it.
INSTANTIATE_TEST_SUITE_P(Times, WisprFlowTimeTest,
    ::testing::Values(TimeCase { "seconds", "1700000000", 1'700'000'000 },
        TimeCase { "milliseconds", "1700000000000", 1'700'000'000 },
        TimeCase { "secondsAsText", "' 1700000000.5 '", 1'700'000'000.5 },
        TimeCase { "firstForm", "'2023-11-14 22:13:20.250 +00:00'", 1'700'000'000.25 },
        TimeCase { "fifthForm", "'2023-11-14T23:13:20.000+01:00'", 1'700'000'000 },
        TimeCase { "withoutZone", "'2023-11-14 22:13:20'", 1'700'000'000 },
        TimeCase { "aWord", "'yesterday'", std::nullopt },
        TimeCase { "trailingText", "'2023-11-14 22:13:20 later'", std::nullopt },
        TimeCase { "impossibleDay", "'2023-02-30 10:00:00'", std::nullopt },
        TimeCase { "zero", "0", std::nullopt },
        TimeCase { "blob", "x'00'", std::nullopt }),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

TEST_F(WisprFlowReaderTest, HistoryRowsTakeTheirBestTextOnceEach)
{
    create();
    const std::string repeated = uuid();
    // Of the two rows with this identifier, the one with the later time wins, 200 over 100.
    exec("INSERT INTO History VALUES ('" + repeated + "', 200, 'Newest', NULL, 'newest')");
    exec("INSERT INTO History VALUES ('" + repeated + "', 100, 'Older', NULL, NULL)");
    // The pasted text is blank, so the formatted text is used. The recognised text is the same, so
    // it is not kept a second time as the original.
    exec("INSERT INTO History VALUES ('" + uuid() + "', 50, '   ', 'Formatted text', 'Formatted text')");
    // Dropped for having no text, and the next row for its invalid identifier. A dictionary word
    // in that position is given a new identifier instead.
    exec("INSERT INTO History VALUES ('" + uuid() + "', 40, NULL, NULL, NULL)");
    exec("INSERT INTO History VALUES ('nope', 30, 'No id', NULL, NULL)");

    const WisprFlowSnapshot snapshot = read();
    ASSERT_EQ(snapshot.history.size(), 2u);
    EXPECT_EQ(snapshot.history[0].text, QStringLiteral("Newest"));
    EXPECT_EQ(snapshot.history[0].originalText, QStringLiteral("newest"));
    EXPECT_EQ(snapshot.history[1].text, QStringLiteral("Formatted text"));
    EXPECT_FALSE(snapshot.history[1].originalText);
}

TEST_F(WisprFlowReaderTest, NotesTakeTheirTextFromTheContentTheyHave)
{
    create();
    const std::string html = uuid();
    // Each paragraph becomes a line and the entities are decoded. With no modification time, the
    // creation time serves for both.
    exec("INSERT INTO Notes (id, title, content, createdAt) VALUES ('" + html
        + "', 'Plan', '<p>two&nbsp;words</p><p>second &amp; last</p>', 100)");
    // The title is empty and this content yields no text, so nothing is left to make a note from.
    // The row after it is marked deleted.
    exec("INSERT INTO Notes (id, title, content) VALUES ('" + uuid() + "', '', '{\"ops\":[]}')");
    exec("INSERT INTO Notes (id, title, searchableContent, isDeleted) VALUES ('" + uuid() + "', 'Gone', 'x', 1)");

    const WisprFlowSnapshot snapshot = read();
    ASSERT_EQ(snapshot.notes.size(), 1u);
    EXPECT_EQ(snapshot.notes[0].body, QStringLiteral("two words\nsecond & last"));
    EXPECT_DOUBLE_EQ(snapshot.notes[0].createdAt, 100 - k1970);
    EXPECT_DOUBLE_EQ(snapshot.notes[0].updatedAt, 100 - k1970);
}

TEST_F(WisprFlowReaderTest, AnImmutableReadLeavesTheFileAndItsFolderAsTheyWere)
{
    create();
    exec("INSERT INTO Dictionary (phrase) VALUES ('kube')");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QDateTime modified = QFileInfo(path()).lastModified();
    // Lists hidden files too, so a journal or other side file left by the read would show up.
    const QStringList beside = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden);

    (void)read();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(QFileInfo(path()).lastModified(), modified);
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden), beside);
}

TEST_F(WisprFlowReaderTest, AWriterHoldingTheDatabaseMakesItBusy)
{
    create();
    // Must stay open until the end of the test, because closing it would roll back the transaction
    // and release the lock.
    SQLite::Database writer = database();
    writer.exec("BEGIN EXCLUSIVE");
    writer.exec("INSERT INTO Dictionary (phrase) VALUES ('held')");
    // SQLite has created its rollback journal by now, which proves that the writer really is in
    // the middle of a change.
    ASSERT_TRUE(QFileInfo::exists(path() + QStringLiteral("-journal")));
    WisprFlowReader::Options options;
    // Keeps the test short, as the reader waits this long for the lock before it gives up.
    options.busyTimeoutMilliseconds = 50;
    EXPECT_EQ(failure(options), WisprFlowFailure::busy);
}

TEST_F(WisprFlowReaderTest, AValueBeyondOurBoundIsUnreadable)
{
    create();
    // One value of 32 MiB. It fails the whole read; the row is not simply skipped.
    exec("INSERT INTO Dictionary (phrase, replacement) VALUES ('big', zeroblob(33554432))");
    EXPECT_EQ(failure(), WisprFlowFailure::unreadable);
}

// `rows` dictations whose recognised text is `text`: stored once, as the default of a column
// added after the rows (which then read it back without storing it), or in each row (then
// starting with the row's number).
void fillHistory(SQLite::Database& db, int rows, const std::string& text, bool asDefault)
{
    // A single transaction covers all the rows, which avoids a commit to disk for each of them.
    db.exec("BEGIN");
    db.exec("CREATE TABLE Dictionary (phrase TEXT)");
    db.exec("CREATE TABLE History (transcriptEntityId TEXT, timestamp, pastedText TEXT"
        + std::string(asDefault ? ")" : ", asrText TEXT)"));
    SQLite::Statement insert(db, asDefault ? "INSERT INTO History (transcriptEntityId, timestamp) VALUES (?, ?)"
                                           : "INSERT INTO History (transcriptEntityId, timestamp, asrText) VALUES (?, ?, ?)");
    for (int i = 0; i < rows; ++i) {
        insert.bind(1, QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        // Gives each row its own time, one second after the row before.
        insert.bind(2, 1'700'000'000 + i);
        if (!asDefault)
            insert.bind(3, std::to_string(i) + text);
        insert.exec();
        // A statement that has run must be reset before it can take new values and run again.
        insert.reset();
    }
    // Comes after the inserts, since only rows that already exist take the default without storing
    // it. The text is placed between single quotes, so it must not contain one.
    if (asDefault)
        db.exec("ALTER TABLE History ADD COLUMN asrText TEXT DEFAULT '" + text + "'");
    db.exec("COMMIT");
}

TEST_F(WisprFlowReaderTest, TextThatEveryRowRepeatsFromTheSchemaIsUnreadable)
{
    {
        SQLite::Database db = database();
        // 100 rows of 99,000 characters read back as 9,900,000, although the file stores the text
        // once. A small file can therefore still ask for a large amount of memory. The enclosing
        // block closes the connection before the read.
        fillHistory(db, 100, std::string(99'000, 'x'), true);
    }
    EXPECT_EQ(failure(), WisprFlowFailure::unreadable) << "each row reads back the one stored default";
}

TEST_F(WisprFlowReaderTest, LongTextsStoredInTheirRowsAreRead)
{
    {
        SQLite::Database db = database();
        // Each text is about as long as in the test above but is stored in its own row, so length
        // alone is no reason to refuse a file.
        fillHistory(db, 20, std::string(99'000, 'x'), false);
    }
    EXPECT_EQ(read().history.size(), 20u);
}

TEST_F(WisprFlowReaderTest, AFileBeyondOurBoundIsNotOpened)
{
    create();
    // One byte over the limit. The file still begins as a valid database, so its size is the only
    // reason to refuse it.
    ASSERT_TRUE(QFile::resize(path(), WisprFlowReader::maxFileBytes + 1));
    EXPECT_EQ(failure(), WisprFlowFailure::unreadable);
}

TEST_F(WisprFlowReaderTest, ACancelledReadStops)
{
    create();
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO Dictionary (phrase) SELECT 'w' || i FROM n");
    WisprFlowReader::Options options;
    // Cancelled before the read begins, so it must end in Cancelled and not in a read failure or a
    // snapshot.
    options.token.cancel();
    EXPECT_THROW((void)read(false, options), Cancelled);
}

TEST(WisprNoteMarkupTest, PlainTextComesOutOfMarkup)
{
    // Content that is a JSON list gives no text, and entities are decoded to the characters they
    // name. Break tags match in any letter case, and the run of three between two paragraphs
    // shrinks to one empty line.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("  just text "), QStringLiteral("just text") },
        { QStringLiteral("[1, 2]"), QString() },
        { QStringLiteral("<h1>Title</h1><div>a&lt;b &quot;c&quot; &#39;d&#39;</div>"), QStringLiteral("Title\na<b \"c\" 'd'") },
        { QStringLiteral("<p>one</p><br><br/><BR /><p>two</p>"), QStringLiteral("one\n\ntwo") },
    };
    for (const auto& [content, text] : cases)
        EXPECT_EQ(strippedNoteMarkup(content), text) << content.toStdString();
}

TEST(WisprImportSummaryTest, SaysWhatCameOver)
{
    // The counts are words, snippets, dictations, notes and older dictations left out. Zero counts
    // are not mentioned, a count of one takes the singular, and "and" stands before the last item.
    // The sentence about older dictations follows either opening, so 5 left out with nothing
    // imported still says that everything is already here.
    const std::pair<WisprImportCounts, QString> cases[] = {
        { { 12, 3, 140, 0, 0 }, QStringLiteral("Imported 12 words, 3 snippets and 140 dictations.") },
        { { 0, 0, 0, 1, 0 }, QStringLiteral("Imported 1 note.") },
        { { 1, 0, 0, 0, 0 }, QStringLiteral("Imported 1 word.") },
        { { 0, 2, 0, 1, 0 }, QStringLiteral("Imported 2 snippets and 1 note.") },
        { { 0, 0, 0, 0, 0 }, QStringLiteral("Everything from Wispr Flow is already here. Nothing new to add.") },
        { { 0, 0, 0, 0, 5 },
            QStringLiteral("Everything from Wispr Flow is already here. Nothing new to add. 5 older dictations left "
                           "out by your history setting.") },
        { { 0, 0, 1, 0, 1 }, QStringLiteral("Imported 1 dictation. 1 older dictation left out by your history setting.") },
    };
    for (const auto& [counts, sentence] : cases)
        EXPECT_EQ(wisprImportSummaryText(counts), sentence);
}

} // namespace
