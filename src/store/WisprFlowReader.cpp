/*
 * Copies words, snippets, dictations and notes out of a SQLite file into a snapshot held in
 * memory. The read checks the file's size, opens one connection and keeps one transaction around
 * all its queries, while a helper for each table builds its SQL from the columns that exist. Rows
 * pass through a statement wrapper that charges the text it reads to the connection's budget.
 * Failures surface as exceptions, with a cancelled token taking precedence over a SQLite error.
 * Unusable rows are skipped, whereas a missing dictionary table or phrase column ends the read.
 */
#include "store/WisprFlowReader.h"

#include "runtime/Text.h"
#include "store/WisprFlowTimes.h"
#include "store/WisprNoteMarkup.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

#include <set>

namespace cantomelle {

namespace {

// Row limits bound what a query returns, before any row is rejected. The 40,000 dictionary rows
// equal the word and snippet caps added together.
constexpr int kDictionaryRows = 40'000;
constexpr int kHistoryRows = 200'000;
constexpr int kNoteRows = 20'000;
constexpr std::size_t kMaxWords = 20'000;
constexpr std::size_t kMaxSnippets = 20'000;
// The limits on phrases, replacements, titles, bodies and history texts count graphemes, not bytes
// or UTF-16 units.
constexpr qsizetype kMaxPhrase = 255;
constexpr qsizetype kMaxReplacement = 20'000;
constexpr qsizetype kMaxHistoryText = 100'000;
constexpr qsizetype kMaxTitle = 500;
constexpr qsizetype kMaxBody = 200'000;
// The statement steps between two looks at the cancel token.
constexpr int kProgressSteps = 1000;

// The order is the order of preference: a dictation takes its text from the first of these columns
// that is not empty.
const char* const kTextColumns[] = { "pastedText", "serverFinalizedText", "formattedText", "asrText",
    "defaultFormattedText", "defaultAsrText" };

[[noreturn]] void fail(WisprFlowFailure failure)
{
    throw WisprFlowReadFailure(failure);
}

// One connection, closed on every path; its failures are the reader's. It counts the text
// its statements take in against the read's bound.
class Connection {
public:
    Connection(const QString& path, const WisprFlowReader::Options& options, qint64 textBytes)
        : m_token(options.token), m_textLeft(textBytes)
    {
        // A log or journal may hold content that belongs to the database, so its presence selects
        // an ordinary read-only connection with locking. Immutable mode takes no locks and looks
        // for no changes, which suits only a file standing alone.
        const bool journal = QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal"));
        // The path becomes part of a URI, where a question mark would start the parameters. A file
        // named "a?b.sqlite" is therefore passed as "a%3Fb.sqlite".
        const QByteArray encoded = QUrl::toPercentEncoding(path, "/:@-._~!$&'()*+,;=");
        const QByteArray uri = "file:" + encoded + (journal ? "?mode=ro" : "?immutable=1");
        if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and it has to be closed
            // like any other.
            sqlite3_close(m_db);
            m_db = nullptr;
            fail(WisprFlowFailure::unreadable);
        }
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here before the exception goes on.
        try {
            configure(options);
        } catch (...) {
            sqlite3_close(m_db);
            throw;
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return m_db; }

    // The failure the connection's last error stands for.
    [[noreturn]] void failed() const
    {
        // An interrupted statement also ends in an error, so the token is asked first; otherwise a
        // cancelled read would be reported as unreadable.
        m_token.throwIfCancelled();
        // The low byte of an extended code is its primary code: 517, a form of busy, gives 5,
        // which is SQLITE_BUSY.
        const int primary = sqlite3_errcode(m_db) & 0xff;
        fail(primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? WisprFlowFailure::busy : WisprFlowFailure::unreadable);
    }

    void exec(const char* sql) const
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            failed();
    }

    void takeText(qint64 bytes)
    {
        // Spending the budget down to exactly zero is still allowed; the first byte beyond it ends
        // the whole read.
        m_textLeft -= bytes;
        if (m_textLeft < 0)
            fail(WisprFlowFailure::unreadable);
    }

private:
    // The settings SQLite recommends for a file that may be hostile.
    void configure(const WisprFlowReader::Options& options)
    {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // A value over this length makes its statement fail instead of arriving cut short, so the
        // read ends as unreadable.
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, WisprFlowReader::maxValueBytes);
        // SQLite keeps the pointer to this object for its callbacks, so the connection must not
        // move while it is open; the deleted copy operations keep it in place.
        sqlite3_progress_handler(m_db, kProgressSteps, &Connection::interrupted, this);
        // Without memory mapping, a failed disk read comes back as an error code and not as a
        // signal. Keeping temporary storage in memory means that sorting needs no temporary file.
        for (const char* pragma : { "PRAGMA trusted_schema=OFF", "PRAGMA cell_size_check=ON", "PRAGMA mmap_size=0",
                 "PRAGMA temp_store=MEMORY" })
            exec(pragma);
        sqlite3_busy_timeout(m_db, options.busyTimeoutMilliseconds);
    }

    // A result other than zero makes SQLite abandon the running statement, which then reaches
    // failed() through its error code.
    static int interrupted(void* self) { return static_cast<Connection*>(self)->m_token.isCancelled() ? 1 : 0; }

    sqlite3* m_db = nullptr;
    CancelToken m_token;
    qint64 m_textLeft;
};

// One prepared statement; every failed step is the connection's failure.
class Statement {
public:
    // The statement keeps a reference to the connection and must be destroyed before it, since it
    // has to be finalized before the database is closed.
    Statement(Connection& connection, const QByteArray& sql) : m_connection(connection)
    {
        if (sqlite3_prepare_v2(connection.get(), sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
            connection.failed();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False once the rows are done.
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            m_connection.failed();
        return false;
    }

    // UTF-8 with invalid sequences repaired, NULL as empty, trimmed.
    QString text(int column) const
    {
        // The text is fetched before its size because fetching may convert the value to UTF-8, and
        // the size must be that of the converted form. SQLite owns the bytes only until the next
        // step or conversion, so they are copied into the result at once.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        if (!bytes)
            return {};
        const int size = sqlite3_column_bytes(m_statement, column);
        // The bytes are charged before trimming and on each call, so reading the same column twice
        // costs twice.
        m_connection.takeText(size);
        return QString::fromUtf8(bytes, size).trimmed();
    }
    // Ask for the type before calling text() on the same column: SQLite leaves the type undefined
    // after a conversion.
    int type(int column) const { return sqlite3_column_type(m_statement, column); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }

private:
    Connection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

std::set<QString> names(Connection& connection, const QByteArray& sql)
{
    Statement statement(connection, sql);
    std::set<QString> out;
    while (statement.step())
        out.insert(statement.text(0));
    return out;
}

// The table name is pasted into the SQL, so pass only fixed names. A table that does not exist
// gives an empty set, not a failure.
std::set<QString> columns(Connection& connection, const char* table)
{
    return names(connection, QByteArray("SELECT name FROM pragma_table_info('") + table + "')");
}

// The substitute keeps the column positions of a query fixed when a column is absent. Without
// "isSnippet", for example, the query selects 0 and every row counts as a word.
QByteArray columnOr(const std::set<QString>& present, const char* column, const char* otherwise)
{
    return present.contains(QLatin1String(column)) ? QByteArray(column) : QByteArray(otherwise);
}

// A time stored as a number or as text.
std::optional<double> timeValue(const Statement& row, int column, const WisprFlowTimes& times)
{
    switch (row.type(column)) {
    case SQLITE_INTEGER: return times.parse(QString::number(row.integer(column)));
    // Seventeen significant digits carry a double through text unchanged. The default of six would
    // turn 1700000000.5 into 1.7e+09.
    case SQLITE_FLOAT: return times.parse(QString::number(row.real(column), 'g', 17));
    case SQLITE_TEXT: return times.parse(row.text(column));
    default: return std::nullopt;
    }
}

void readDictionary(Connection& connection, WisprFlowSnapshot& snapshot)
{
    const std::set<QString> present = columns(connection, "Dictionary");
    if (!present.contains(QStringLiteral("phrase")))
        fail(WisprFlowFailure::unreadable);
    // The most used rows come first, so the row limit and the caps below drop the least used ones.
    // The result columns are id, phrase, replacement and snippet flag, numbered from 0.
    const QByteArray sql = "SELECT " + columnOr(present, "id", "NULL") + ", phrase, "
        + columnOr(present, "replacement", "NULL") + ", " + columnOr(present, "isSnippet", "0")
        + " FROM Dictionary WHERE " + (present.contains(QStringLiteral("isDeleted")) ? "isDeleted = 0" : "1")
        + " ORDER BY " + columnOr(present, "frequencyUsed", "NULL") + " DESC, " + columnOr(present, "lastUsed", "NULL")
        + " DESC LIMIT " + QByteArray::number(kDictionaryRows);
    Statement row(connection, sql);
    while (row.step()) {
        const QString phrase = row.text(1);
        const QString replacement = row.text(2);
        if (phrase.isEmpty() || graphemeCount(phrase) > kMaxPhrase || graphemeCount(replacement) > kMaxReplacement)
            continue;
        // An entry whose id does not parse is kept under a random id, which differs from one read
        // to the next.
        const QUuid id = parseUuid(row.text(0)).value_or(QUuid::createUuid());
        if (row.integer(3) != 0) {
            // A snippet needs a replacement to insert. Both caps skip the row instead of ending
            // the loop, because the other kind may still have room further down.
            if (replacement.isEmpty() || snapshot.snippets.size() >= kMaxSnippets)
                continue;
            snapshot.snippets.push_back(Snippet { id, phrase, replacement });
        } else {
            if (snapshot.words.size() >= kMaxWords)
                continue;
            // A word without a replacement is written as it is spoken: the phrase "Qt" alone gives
            // "Qt" for both forms.
            snapshot.words.push_back(WordEntry { id, phrase, replacement.isEmpty() ? phrase : replacement });
        }
    }
}

void readHistory(Connection& connection, const WisprFlowTimes& times, WisprFlowSnapshot& snapshot)
{
    const std::set<QString> present = columns(connection, "History");
    QList<QByteArray> texts;
    for (const char* column : kTextColumns) {
        if (present.contains(QLatin1String(column)))
            texts << column;
    }
    // Dictations are optional: a table without these columns leaves the history empty, and the
    // dictionary already read is kept.
    if (!present.contains(QStringLiteral("transcriptEntityId")) || !present.contains(QStringLiteral("timestamp"))
        || texts.isEmpty())
        return;
    const QByteArray original = present.contains(QStringLiteral("asrText")) ? "asrText"
        : present.contains(QStringLiteral("defaultAsrText"))               ? "defaultAsrText"
                                                                           : "NULL";
    // Columns 0 to 2 are the id, the time and the recognised text; the candidate texts start at 3.
    // The recognised text can appear a second time among them.
    Statement row(connection, "SELECT transcriptEntityId, timestamp, " + original + ", " + texts.join(", ")
            + " FROM History ORDER BY timestamp DESC LIMIT " + QByteArray::number(kHistoryRows));
    std::set<QUuid> seen;
    while (row.step()) {
        const auto id = parseUuid(row.text(0));
        // The id is recorded before the time and text are checked, so of several rows with one id
        // only the first returned is considered.
        if (!id || !seen.insert(*id).second)
            continue;
        const auto createdAt = timeValue(row, 1, times);
        if (!createdAt)
            continue;
        QString text;
        // The loop stops at the first text that is not empty, so later candidates are neither
        // converted nor charged to the budget.
        for (int column = 3; column < 3 + int(texts.size()) && text.isEmpty(); ++column)
            text = row.text(column);
        if (text.isEmpty() || graphemeCount(text) > kMaxHistoryText)
            continue;
        CaptureResult capture;
        capture.id = *id;
        capture.text = text;
        capture.createdAt = *createdAt;
        const QString raw = row.text(2);
        // The recognised text is kept only where it adds something. If the final text itself came
        // from "asrText", the two are equal and no original is set.
        if (!raw.isEmpty() && raw != text && graphemeCount(raw) <= kMaxHistoryText)
            capture.originalText = OptionalStoredText::derivedFrom(capture.text, StoredText(raw));
        snapshot.history.push_back(std::move(capture));
    }
}

void readNotes(Connection& connection, const WisprFlowTimes& times, double now, WisprFlowSnapshot& snapshot)
{
    const std::set<QString> present = columns(connection, "Notes");
    if (!present.contains(QStringLiteral("id")))
        return;
    QList<QByteArray> selected;
    // This order fixes the column numbers used below, from 1 for the title to 6 for the
    // modification time; the id is column 0.
    for (const char* column : { "title", "searchableContent", "contentPreview", "content", "createdAt", "modifiedAt" })
        selected << columnOr(present, column, "NULL");
    Statement row(connection, "SELECT id, " + selected.join(", ") + " FROM Notes WHERE "
            + (present.contains(QStringLiteral("isDeleted")) ? "isDeleted = 0" : "1") + " LIMIT "
            + QByteArray::number(kNoteRows));
    std::set<QUuid> seen;
    while (row.step()) {
        const auto id = parseUuid(row.text(0));
        if (!id || !seen.insert(*id).second)
            continue;
        // Plain text is preferred, then the preview, and only then the stored content with its
        // markup removed. Structured content gives nothing there, and the note is left with its
        // title alone.
        QString body = row.text(2);
        if (body.isEmpty())
            body = row.text(3);
        if (body.isEmpty())
            body = strippedNoteMarkup(row.text(4));
        SavedNote note;
        note.id = *id;
        // Long titles and bodies are cut to their limits, unlike a dictation that is too long,
        // which is skipped.
        note.title = prefixGraphemes(row.text(1), kMaxTitle);
        note.body = prefixGraphemes(body, kMaxBody);
        note.createdAt = timeValue(row, 5, times).value_or(now);
        // A note without a modification time takes its creation time, which may already be the
        // caller's "now".
        note.updatedAt = timeValue(row, 6, times).value_or(note.createdAt);
        if (!note.isBlank())
            snapshot.notes.push_back(std::move(note));
    }
}

// The bytes of the file with its write-ahead log, within our bound.
qint64 storedBytes(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo wal(path + QStringLiteral("-wal"));
    // The log counts towards the bound and the text budget, as its pages can supply rows too.
    const qint64 stored = file.size() + (wal.exists() ? wal.size() : 0);
    if (!file.isFile() || stored > WisprFlowReader::maxFileBytes)
        fail(WisprFlowFailure::unreadable);
    return stored;
}

} // namespace

WisprFlowReadFailure::WisprFlowReadFailure(WisprFlowFailure failure)
    : std::runtime_error("Wispr Flow's database could not be read"), m_failure(failure)
{
}

QString WisprFlowReader::standardLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Wispr Flow/flow.sqlite");
}

WisprFlowSnapshot WisprFlowReader::read(const QString& path, bool dictionaryOnly, const Options& options)
{
    // This test comes first because the size check reports whatever it rejects, a folder included,
    // as unreadable.
    if (!QFileInfo::exists(path))
        fail(WisprFlowFailure::missing);
    const qint64 stored = storedBytes(path);
    // The text budget grows with the file: 10 MiB stored allows 4 × 10 + 1 = 41 MiB of text.
    Connection connection(
        path, options, stored * WisprFlowReader::textBytesPerStoredByte + WisprFlowReader::textBytesBeyondTheFile);
    // One transaction makes all the queries see the same state, even if another connection writes
    // between them.
    connection.exec("BEGIN");
    WisprFlowSnapshot snapshot;
    try {
        const std::set<QString> tables = names(connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!tables.contains(QStringLiteral("Dictionary")))
            fail(WisprFlowFailure::unreadable);
        readDictionary(connection, snapshot);
        if (!dictionaryOnly) {
            // The date formats are costly to build, so both tables share one set, and a read of
            // the dictionary alone builds none.
            const WisprFlowTimes times;
            if (tables.contains(QStringLiteral("History")))
                readHistory(connection, times, snapshot);
            if (tables.contains(QStringLiteral("Notes")))
                readNotes(connection, times, options.now, snapshot);
        }
    } catch (...) {
        // The result is ignored and exec() is not used, as it could throw and replace the
        // exception being handled. The helpers' statements are already finalized here.
        sqlite3_exec(connection.get(), "COMMIT", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(connection.get(), "COMMIT", nullptr, nullptr, nullptr);
    return snapshot;
}

} // namespace cantomelle
