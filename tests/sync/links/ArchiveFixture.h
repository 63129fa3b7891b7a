/*
 * Gives archive tests a real database file that they can reach in two ways: through the archive's
 * own transactions, and through a separate raw connection that writes or reads rows directly.
 * SetUp makes the file first, since the raw connection does not create one. Tests plant
 * history_sync rows, run an operation, and then compare its failure name or the exact row
 * contents. The free helpers supply the failure names, id text and origin that these steps share.
 */
#pragma once

#include "HistoryFixtures.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "store/ArchiveError.h"
#include "store/ImportedHistory.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "sync/links/ArchiveSync.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace cantomelle::synctest {

// Which failure an archive operation throws, by type and case; "none" when it returns.
template <class Fn> std::string archiveFailureOf(Fn&& operation)
{
    // Only these three types become names; an exception of another type passes through and fails
    // the test.
    try {
        operation();
    } catch (const SyncFailureError& e) {
        return std::string("sync.") + caseName(e.failure());
    } catch (const ArchiveFailure& e) {
        // Every archive error other than database gets the second name, so that name alone does
        // not tell such errors apart.
        return e.error() == ArchiveError::database ? "archive.database" : "archive.invalidPackage";
    } catch (const JsonDecodingError&) {
        return "json.decoding";
    }
    return "none";
}

inline std::string textOf(const QUuid& id)
{
    return uuidString(id).toStdString();
}

// A real archive file in a temporary folder, made with its history table by the archive.
class ArchiveFixture : public ::testing::Test {
public:
    // Runs one archive call to its end so that the file exists before raw() opens it.
    void SetUp() override
    {
        auto made = archive.count();
        test::waitFor(made);
    }

    QString file() const { return m_temp.file(QStringLiteral("imported-history.sqlite")); }

    SQLite::Database raw() const
    {
        // Without OPEN_CREATE, opening a missing file throws, so a wrong path cannot quietly yield
        // an empty database.
        return SQLite::Database(QFile::encodeName(file()).toStdString(), SQLite::OPEN_READWRITE);
    }

    // Blocks until the transaction ends and hands back the body's result, so a body may capture
    // the test's locals by reference.
    template <class Fn> auto inTransaction(bool immediate, Fn body)
    {
        auto task = archive.syncTransaction(immediate, std::move(body));
        return test::waitFor(task);
    }

    // The failure of a transaction running `body`, by the names of archiveFailureOf.
    template <class Fn> std::string transactionFailure(bool immediate, Fn body)
    {
        return archiveFailureOf([&] { inTransaction(immediate, std::move(body)); });
    }

    void store(std::vector<CaptureResult> captures)
    {
        auto task = archive.insert(std::move(captures));
        test::waitFor(task);
    }

    // Takes the columns as raw bytes, so a test can store contents that the typed overload would
    // not produce. A second call for the same id replaces the first row, and with it the earlier
    // baseline.
    void putSyncRow(const QUuid& id, const QByteArray& origin, const std::optional<QByteArray>& baseline, int removed)
    {
        // Any sync transaction makes the table first.
        inTransaction(false, [](SQLite::Database&) {});
        SQLite::Database db = raw();
        SQLite::Statement add(db, "INSERT OR REPLACE INTO history_sync(id,origin,baseline,removed) VALUES(?,?,?,?)");
        add.bind(1, textOf(id));
        add.bind(2, origin.constData(), int(origin.size()));
        // A parameter left unbound is NULL in SQLite, which is how a row without a link is stored.
        if (baseline)
            add.bind(3, baseline->constData(), int(baseline->size()));
        add.bind(4, removed);
        add.exec();
    }

    // The removed column and the link's own removedFromDevice are set separately; a caller who
    // wants a consistent removed row has to pass both.
    void putSyncRow(const QUuid& id, const CaptureSyncOrigin& origin, const std::optional<HistorySyncLink>& link,
        bool removed = false)
    {
        std::optional<QByteArray> baseline;
        if (link)
            baseline = JsonWriter::writeOrThrow(link->toJson());
        putSyncRow(id, JsonWriter::writeOrThrow(origin.toJson()), baseline, removed ? 1 : 0);
    }

    // The stored bytes of one table row, every column as text or blob joined; empty when absent.
    std::string rowBytes(const char* table, const QUuid& id) const
    {
        SQLite::Database db = raw();
        // A table name cannot be a bound parameter, so it is joined into the SQL text; callers
        // pass literals.
        SQLite::Statement query(db, std::string("SELECT * FROM ") + table + " WHERE id=?");
        query.bind(1, textOf(id));
        if (!query.executeStep())
            return {};
        std::string out;
        for (int c = 0; c < query.getColumnCount(); ++c) {
            const SQLite::Column column = query.getColumn(c);
            // NULL gets its own mark, so it differs from an empty value: a row of "x" and NULL
            // gives "x|<null>|". The closing bar also means that a row which exists never yields
            // the empty string used for an absent one.
            out += column.isNull() ? std::string("<null>") : column.getString();
            out += '|';
        }
        return out;
    }

    // Must stay above archive, because file() reads it while archive is being initialized.
    test::TemporaryFolder m_temp;
    ImportedHistory archive { file() };
};

inline CaptureSyncOrigin selectedOrigin(const QUuid& account = kHistoryAccount)
{
    return originOf(account, CaptureSyncOrigin::Source::selectedHistory);
}

} // namespace cantomelle::synctest
