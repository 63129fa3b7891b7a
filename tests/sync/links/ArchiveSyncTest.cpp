/*
 * Exercises ArchiveSync against a SQLite archive in which captures live in history and their
 * origin, link and removed flag live in history_sync. Tests put rows in place through the fixture
 * or a raw connection, then call loadMetadata, loadCapture and writeCaptureAndSyncRow inside one
 * transaction. Metadata is read first because loadCapture takes it as input, and the write takes
 * the library before and after the change. Results are judged by comparing row bytes, by reading
 * the rows back or by the failure text of the transaction.
 */
#include "ArchiveFixture.h"
#include "store/ArchiveSyncTable.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Metadata = ArchiveSync::Metadata;

class ArchiveSyncTest : public ArchiveFixture { };

// One way to damage a sync row. The put function stores the row for the given capture id, failure
// is the text the read must end with, and name becomes the test's suffix, so it has to be unique
// and made of letters, digits or underscores, as GoogleTest demands.
struct RowCase {
    const char* name;
    std::function<void(ArchiveSyncTest&, const QUuid&)> put;
    std::string failure;
};

class ArchiveSyncRowRulesTest : public ArchiveSyncTest, public ::testing::WithParamInterface<RowCase> { };

// The metadata is loaded first and then handed to loadCapture, so a case passes whichever of the
// two refuses the row. The transaction is opened with true, like those that write, so the byte
// comparison would notice a read that repaired or dropped the row.
TEST_P(ArchiveSyncRowRulesTest, ADamagedRowIsRefusedWhenReadAndChangesNothing)
{
    // Without the table's own check, so that a damaged flag can be stored at all.
    raw().exec("CREATE TABLE history_sync (id TEXT PRIMARY KEY NOT NULL, origin BLOB, baseline BLOB, removed INTEGER)");
    const CaptureResult c = capture(1, std::nullopt);
    store({ c });
    GetParam().put(*this, c.id);
    // Taken after the damage is stored, so the comparison at the end is against the damaged row
    // and not against a missing one.
    const std::string before = rowBytes("history_sync", c.id);
    EXPECT_EQ(transactionFailure(true,
                  [&](SQLite::Database& db) {
                      const auto metadata = ArchiveSync::loadMetadata(db, c.id);
                      ArchiveSync::loadCapture(db, c.id, metadata);
                  }),
        GetParam().failure);
    EXPECT_EQ(rowBytes("history_sync", c.id), before);
}

// Built with the same arguments as the capture the parameterised test stores. A link made from it
// therefore fits the stored capture, and each case below spoils just the part it is named for.
const CaptureResult kSynced = capture(1, std::nullopt);

// An origin column that is not a blob: NULL, or text.
void putOriginColumn(ArchiveSyncTest& t, const QUuid& id, const std::optional<std::string>& text)
{
    // The insert runs on its own connection outside a transaction, so SQLite commits it at once
    // and the later transaction sees it. The baseline column is not named and stays NULL.
    SQLite::Database db = t.raw();
    SQLite::Statement add(db, "INSERT INTO history_sync(id,origin,removed) VALUES(?,?,0)");
    add.bind(1, textOf(id));
    // A parameter that is not bound counts as NULL in SQLite, which is how an absent text becomes
    // a NULL origin.
    if (text)
        add.bind(2, *text);
    add.exec();
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveSyncRowRulesTest,
    ::testing::Values(RowCase { "removedTwo",
                          [](ArchiveSyncTest& t, const QUuid& id) {
                              // The origin is sound and there is no baseline, so the flag value 2,
                              // neither 0 nor 1, is the only thing left to refuse.
                              t.putSyncRow(id, JsonWriter::writeOrThrow(selectedOrigin().toJson()), {}, 2);
                          },
                          "sync.corruptSnapshot" },
        RowCase { "newDictationOrigin",
            [](ArchiveSyncTest& t, const QUuid& id) { t.putSyncRow(id, originOf(), std::nullopt); },
            "sync.corruptSnapshot" },
        RowCase { "baselineOfAnotherAccount",
            [](ArchiveSyncTest& t, const QUuid& id) {
                // The origin and the link each look right alone; the refusal comes from comparing
                // them, since the link is made for uuid(77) and the origin for another account.
                t.putSyncRow(id, selectedOrigin(), syncedLink(kSynced, 1, uuid(77)));
            },
            "sync.corruptSnapshot" },
        RowCase { "revisionZero",
            [](ArchiveSyncTest& t, const QUuid& id) {
                HistorySyncLink link = syncedLink(kSynced);
                // Revisions of a synced link start at 1, so zero marks a damaged link even though
                // it is a valid number in JSON.
                link.revision = 0;
                t.putSyncRow(id, selectedOrigin(), link);
            },
            "sync.corruptSnapshot" },
        RowCase { "upperCaseDigest",
            [](ArchiveSyncTest& t, const QUuid& id) {
                HistorySyncLink link = syncedLink(kSynced);
                // The digest still stands for the same value, but upper-case letters would make a
                // plain string comparison with a lower-case digest fail, so the spelling itself is
                // part of the rule.
                link.recordDigest = link.recordDigest.toUpper();
                t.putSyncRow(id, selectedOrigin(), link);
            },
            "sync.corruptSnapshot" },
        RowCase { "activeWithoutValueDigest",
            [](ArchiveSyncTest& t, const QUuid& id) {
                HistorySyncLink link = syncedLink(kSynced);
                // The state stays active here, while the next case keeps the digest and sets the
                // state to deleted. Together they pin the rule that a link has a value digest when
                // active and none when deleted.
                link.valueDigest.reset();
                t.putSyncRow(id, selectedOrigin(), link);
            },
            "sync.corruptSnapshot" },
        RowCase { "deletedWithValueDigest",
            [](ArchiveSyncTest& t, const QUuid& id) {
                HistorySyncLink link = syncedLink(kSynced);
                link.state = HistorySyncLink::State::deleted;
                t.putSyncRow(id, selectedOrigin(), link);
            },
            "sync.corruptSnapshot" },
        RowCase { "nullOrigin", [](ArchiveSyncTest& t, const QUuid& id) { putOriginColumn(t, id, std::nullopt); },
            "archive.database" },
        RowCase { "originAsText",
            [](ArchiveSyncTest& t, const QUuid& id) {
                // The text is the same JSON that would be accepted as a blob. A BLOB column does
                // not convert what is put in it, so the value stays TEXT and only its storage type
                // is wrong, which gives a database failure and not a corrupt snapshot.
                putOriginColumn(t, id, JsonWriter::writeOrThrow(selectedOrigin().toJson()).toStdString());
            },
            "archive.database" },
        RowCase { "baselineNotJson",
            [](ArchiveSyncTest& t, const QUuid& id) {
                // An object that is cut off after its opening brace. It fails in the JSON parser,
                // before any rule about links can apply, hence the different failure text.
                t.putSyncRow(id, JsonWriter::writeOrThrow(selectedOrigin().toJson()), QByteArray("{"), 0);
            },
            "json.decoding" }),
    [](const auto& info) { return std::string(info.param.name); });

// The capture is stored without an origin or a link, so both can reach the loaded library only
// through the metadata passed to loadCapture.
TEST_F(ArchiveSyncTest, ARowWithoutPayloadIsReadWithItsOriginAndLink)
{
    const CaptureResult bare { uuid(1), QStringLiteral("plain"), 12.5 };
    store({ bare });
    const HistorySyncLink link = syncedLink(bare);
    putSyncRow(bare.id, selectedOrigin(), link);
    const LibraryData loaded = inTransaction(false, [&](SQLite::Database& db) {
        return ArchiveSync::loadCapture(db, bare.id, ArchiveSync::loadMetadata(db, bare.id));
    });
    // The expected capture is the stored one plus the origin from the sync row; comparing whole
    // captures also shows that loading fills in nothing else.
    CaptureResult expected = bare;
    expected.localSyncOrigin = selectedOrigin();
    ASSERT_EQ(loaded.history.size(), 1u);
    EXPECT_EQ(loaded.history[0], expected);
    EXPECT_EQ(loaded.localHistorySyncLinks, (std::map<QUuid, HistorySyncLink> { { bare.id, link } }));
}

// Covers two kinds of disagreement: row 1 receives the payload of row 2 and so describes another
// capture, while row 2 keeps its own payload but has its text column changed to "other".
TEST_F(ArchiveSyncTest, APayloadThatDisagreesWithItsRowIsADatabaseFailure)
{
    store({ capture(1, std::nullopt), capture(2, std::nullopt) });
    {
        // The block closes the raw connection and its statement before the loads open their
        // transactions.
        SQLite::Database db = raw();
        db.exec("UPDATE history SET payload=(SELECT payload FROM history WHERE id='" + textOf(uuid(2)) + "') WHERE id='"
            + textOf(uuid(1)) + "'");
        SQLite::Statement retext(db, "UPDATE history SET text='other' WHERE id=?");
        retext.bind(1, textOf(uuid(2)));
        retext.exec();
    }
    // Each row gets its own transaction, so the failure on row 1 cannot hide whether row 2 is
    // refused too. The empty metadata leaves the history row as the only possible cause.
    for (int n : { 1, 2 }) {
        EXPECT_EQ(transactionFailure(false, [&](SQLite::Database& db) { ArchiveSync::loadCapture(db, uuid(n), {}); }),
            "archive.database")
            << n;
    }
}

// The origin belongs to history_sync. Setting it makes the capture differ from the loaded one, yet
// that difference alone must not cause the history row to be rewritten.
TEST_F(ArchiveSyncTest, AnOriginOnlyWriteLeavesTheHistoryRowsBytesAlone)
{
    CaptureResult c = capture(1, std::nullopt);
    c.originalText = QStringLiteral("raw");
    store({ c });
    const std::string historyBefore = rowBytes("history", c.id);
    inTransaction(true, [&](SQLite::Database& db) {
        const LibraryData loaded = ArchiveSync::loadCapture(db, c.id, std::nullopt);
        // The write compares two libraries, so the loaded one has to stay as it was read and the
        // edit is made on a copy.
        LibraryData updated = loaded;
        updated.history.edit(0).localSyncOrigin = selectedOrigin();
        ArchiveSync::writeCaptureAndSyncRow(db, updated, loaded, c.id, Metadata { selectedOrigin(), {}, false });
    });
    EXPECT_EQ(rowBytes("history", c.id), historyBefore);
    const auto metadata
        = inTransaction(false, [&](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, c.id); });
    EXPECT_EQ(metadata, (Metadata { selectedOrigin(), std::nullopt, false }));
}

// Two transactions on one capture: the first edits its text, the second removes it. Each loads the
// metadata again, so the second works from what the first wrote.
TEST_F(ArchiveSyncTest, AChangedCaptureIsWrittenWithoutItsOriginAndARemovalKeepsTheSyncRow)
{
    const CaptureResult c = capture(1, std::nullopt);
    store({ c });
    // The stored flag is true while the link does not say the capture was removed. The two differ
    // on purpose, so the last checks can tell which of them the removal carries over.
    putSyncRow(c.id, selectedOrigin(), syncedLink(c), true);
    inTransaction(true, [&](SQLite::Database& db) {
        const auto metadata = ArchiveSync::loadMetadata(db, c.id);
        const LibraryData loaded = ArchiveSync::loadCapture(db, c.id, metadata);
        LibraryData updated = loaded;
        // The loaded capture already carries the origin taken from the sync row, so writing its
        // new payload would copy the origin into history unless the write leaves it out.
        updated.history.edit(0).text = QStringLiteral("edited");
        ArchiveSync::writeCaptureAndSyncRow(db, updated, loaded, c.id, *metadata);
    });
    {
        SQLite::Database db = raw();
        SQLite::Statement payload(db, "SELECT text,payload FROM history WHERE id=?");
        payload.bind(1, textOf(c.id));
        ASSERT_TRUE(payload.executeStep());
        EXPECT_EQ(payload.getColumn(0).getString(), "edited");
        const std::string json = payload.getColumn(1).getString();
        EXPECT_EQ(json.find("localSyncOrigin"), std::string::npos) << json;
        // Searching for the account id as well catches an origin that slipped into the payload
        // under another key.
        EXPECT_EQ(json.find(textOf(kHistoryAccount)), std::string::npos) << json;
    }
    inTransaction(true, [&](SQLite::Database& db) {
        const auto metadata = ArchiveSync::loadMetadata(db, c.id);
        const LibraryData loaded = ArchiveSync::loadCapture(db, c.id, metadata);
        LibraryData gone = loaded;
        // A removal is expressed by leaving the capture out of the new library while the loaded
        // one still holds it.
        gone.history.clear();
        ArchiveSync::writeCaptureAndSyncRow(db, gone, loaded, c.id, *metadata);
    });
    EXPECT_EQ(rowBytes("history", c.id), "");
    const auto metadata
        = inTransaction(false, [&](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, c.id); });
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(metadata->removed) << "kept from the old row though the link does not say removedFromDevice";
    EXPECT_EQ(metadata->link, syncedLink(c));
}

TEST_F(ArchiveSyncTest, AStatementFailingMidTransactionLeavesBothTablesAsTheyWere)
{
    const CaptureResult c = capture(1, std::nullopt);
    store({ c });
    // SQLite refuses to create a trigger on a table that does not exist, so an empty transaction
    // runs first to have history_sync made.
    inTransaction(true, [](SQLite::Database&) {});
    // ABORT undoes just the failing insert and leaves the transaction open. A history change made
    // earlier in it would survive unless the whole transaction is rolled back, and that is what
    // the two final comparisons check.
    raw().exec("CREATE TRIGGER refuse BEFORE INSERT ON history_sync BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string historyBefore = rowBytes("history", c.id);
    EXPECT_EQ(transactionFailure(true,
                  [&](SQLite::Database& db) {
                      const LibraryData loaded = ArchiveSync::loadCapture(db, c.id, std::nullopt);
                      LibraryData updated = loaded;
                      // Text and origin both change, so the write has work in both tables and the
                      // refused insert falls within a transaction that also concerns history.
                      CaptureResult& changed = updated.history.edit(0);
                      changed.text = QStringLiteral("changed");
                      changed.localSyncOrigin = selectedOrigin();
                      ArchiveSync::writeCaptureAndSyncRow(db, updated, loaded, c.id, Metadata { selectedOrigin() });
                  }),
        "archive.database");
    EXPECT_EQ(rowBytes("history", c.id), historyBefore);
    EXPECT_EQ(rowBytes("history_sync", c.id), "");
}

TEST_F(ArchiveSyncTest, TheCountMakesTheTableAndSyncedIDsAnswersFromIt)
{
    store({ capture(1, std::nullopt), capture(2, std::nullopt), capture(3, std::nullopt) });
    // This connection stays open across the count, so the same handle sees the table missing first
    // and present afterwards.
    SQLite::Database before = raw();
    EXPECT_FALSE(hasSyncTable(before));
    auto count = ArchiveSync::prepareAndCountHistory(archive, false);
    EXPECT_EQ(test::waitFor(count), 3);
    EXPECT_TRUE(hasSyncTable(before));
    putSyncRow(uuid(1), selectedOrigin(), std::nullopt);
    // No capture with id 9 is stored. Asking for 1, 2, 9 and 10 yields 1 and 9: 2 has a capture
    // but no sync row, 10 has neither, so the answer depends on history_sync alone.
    putSyncRow(uuid(9), selectedOrigin(), std::nullopt);
    const auto synced = inTransaction(false, [](SQLite::Database& db) {
        return ArchiveSync::syncedIDs(db, { uuid(1), uuid(2), uuid(9), uuid(10) });
    });
    EXPECT_EQ(synced, (std::set<QUuid> { uuid(1), uuid(9) }));
}

} // namespace
