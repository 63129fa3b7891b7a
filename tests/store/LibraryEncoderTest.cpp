/*
 * Holds the bytes LibraryEncoder produces by copying unchanged records out of the preceding file
 * against a plain encoding of the same library, which has to be identical. SavedFile plays the
 * disk: it asks the encoder for a new version, joins that with the bytes it kept from the last
 * one, and then tells the encoder what was written and under which stamp. The next save depends on
 * that report, so the order encode, join, report holds throughout. The later tests feed the
 * encoder a file it did not write, or places that do not fit the records.
 */
#include "store/LibraryEncoder.h"
#include "runtime/JsonWriter.h"
#include "store/LibraryWrites.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace cantomelle;

namespace {

// The id is random, so two calls with equal arguments still give two different records. The text
// doubles as the original text, which lets an edit change one and leave the other.
CaptureResult record(const QString& text, double createdAt)
{
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    capture.text = text;
    capture.createdAt = createdAt;
    capture.originalText = text;
    capture.cleanupState = QStringLiteral("cleaned");
    capture.recordingSeconds = 3.0;
    return capture;
}

// Five records, newest first, stamped 788918400 down to 788918396. The quotes and slashes in their
// text bring JSON escaping into the comparison.
LibraryData library()
{
    LibraryData data;
    for (int i = 0; i < 5; ++i)
        data.history.push_back(record(QStringLiteral("Dictation %1 \"quoted\" / slashed").arg(i), 788918400.0 - i));
    data.words = { WordEntry { QUuid::createUuid(), QStringLiteral("canto mel"), QStringLiteral("Cantomelle") } };
    data.scratchpad = QStringLiteral("scratch");
    // The claim points at a word by its id, so the words have to be filled in before this.
    data.preferredWordClaims = { { data.words.front().id, 788918000.5 } };
    return data;
}

// The reference result: built from the whole library with no encoder and no earlier file, private
// fields switched on.
QByteArray plainEncoding(const LibraryData& data)
{
    return JsonWriter::write(data.toJson(PrivateStorage::on)).value();
}

// The library file as the encoder writes it over and over, its copied records taken from
// the version before; each version has a stamp of its own.
class SavedFile {
public:
    // A refused encoding leaves both the kept bytes and the encoder as they were. The marker
    // returned is not JSON, so a comparison with a plain encoding fails on it.
    QByteArray save(LibraryEncoder& encoder, const LibraryData& data)
    {
        auto encoded = encoder.encode(data, true);
        if (!encoded)
            return "(refused)";
        // The copied parts are places in the previous version, so the old bytes go in here and are
        // replaced only once the joined result exists.
        m_bytes = encoded->joined(m_bytes);
        // This moves the encoding away and so comes after joined. The counter is raised first: the
        // first version has inode 1, the second 2.
        encoder.wrote(std::move(encoded).value(), FileStamp { .inode = ++m_version });
        return m_bytes;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    quint64 m_version = 0;
};

// The name becomes the end of the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct Edit {
    const char* name;
    std::function<void(CaptureResult&)> apply;
};

class LibraryEncoderEditTest : public ::testing::TestWithParam<Edit> { };

// Every field of a record already encoded once is written anew when it changes, down to
// its code units and bits.
TEST_P(LibraryEncoderEditTest, WritesWhatTheRecordHoldsNow)
{
    LibraryEncoder encoder;
    SavedFile file;
    LibraryData data = library();
    ASSERT_EQ(file.save(encoder, data), plainEncoding(data));
    // Record 2 sits in the middle, with unchanged records 0 and 1 before it and 3 and 4 after it,
    // so a wrong place on either side shows up in the bytes.
    GetParam().apply(data.history.edit(2));
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));
}

// The time edit takes record 2 from 788918398.0 to 788918398.25, a change in the fraction alone.
// Resetting the original text covers a field that goes away instead of getting a new value.
INSTANTIATE_TEST_SUITE_P(Fields, LibraryEncoderEditTest,
    ::testing::Values(Edit { "Text", [](CaptureResult& c) { c.text = QStringLiteral("changed"); } },
        Edit { "CanonicallyEquivalentText", [](CaptureResult& c) { c.text = QStringLiteral("Cafe\u0301"); } },
        Edit { "CreatedAt", [](CaptureResult& c) { c.createdAt += 0.25; } },
        Edit { "OriginalTextRemoved", [](CaptureResult& c) { c.originalText.reset(); } },
        Edit { "CleanupState", [](CaptureResult& c) { c.cleanupState = QStringLiteral("pending"); } },
        Edit { "CleanupMilliseconds", [](CaptureResult& c) { c.cleanupMilliseconds = 12; } },
        Edit { "StopRequestedAt", [](CaptureResult& c) { c.stopRequestedAt = 1.5; } },
        Edit { "RecognitionMilliseconds", [](CaptureResult& c) { c.recognitionMilliseconds = 7; } },
        Edit { "RecognitionLocale", [](CaptureResult& c) { c.recognitionLocale = QStringLiteral("de_DE"); } },
        Edit { "NegativeZeroSeconds", [](CaptureResult& c) { c.recordingSeconds = -0.0; } },
        Edit { "Origin",
            [](CaptureResult& c) {
                c.localSyncOrigin
                    = CaptureSyncOrigin { QUuid::createUuid(), QUuid::createUuid(), CaptureSyncOrigin::Source::remote };
            } },
        Edit { "CleanupStyle", [](CaptureResult& c) { c.cleanupStyle = QStringLiteral("email"); } },
        Edit { "CleanupErrorKind", [](CaptureResult& c) { c.cleanupErrorKind = QStringLiteral("timeout"); } }),
    [](const auto& info) { return std::string(info.param.name); });

// Works like Edit but is handed the whole library, so it can also change how many records there
// are and in what order.
struct ListChange {
    const char* name;
    std::function<void(LibraryData&)> apply;
};

class LibrarySnapshotTest : public ::testing::TestWithParam<ListChange> { };

// A write's snapshot shares its records with memory: a change made to memory afterwards,
// even once the encoder holds the new records, never reaches the snapshot's bytes.
TEST_P(LibrarySnapshotTest, EncodesTheOldRecordsAfterAChange)
{
    LibraryEncoder encoder;
    SavedFile file;
    LibraryData data = library();
    const LibraryData snapshot = data;
    // Taken before the change, since these bytes are what the snapshot is measured against from
    // here on.
    const QByteArray before = plainEncoding(snapshot);
    ASSERT_EQ(file.save(encoder, snapshot), before);

    GetParam().apply(data);
    // A change that left the bytes as they were would prove nothing about the snapshot, so the
    // test stops here in that case.
    ASSERT_NE(plainEncoding(data), before);
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));
    EXPECT_EQ(plainEncoding(snapshot), before);
    EXPECT_EQ(snapshot.encode(PrivateStorage::on).value(), before);
    // The encoder now knows the changed records, and going back to the snapshot must bring the old
    // ones out again.
    EXPECT_EQ(file.save(encoder, snapshot), before);
}

// With times from 788918400 down to 788918396, EraseIf drops the last two and keeps three, and
// Sort turns the whole list round.
INSTANTIATE_TEST_SUITE_P(Changes, LibrarySnapshotTest,
    ::testing::Values(ListChange { "EditInPlace", [](LibraryData& d) { d.history.edit(1).text = QStringLiteral("edited"); } },
        ListChange { "Replace", [](LibraryData& d) { d.history.replace(2, record(QStringLiteral("other"), 1.0)); } },
        ListChange { "Insert",
            [](LibraryData& d) { d.history.insert(d.history.begin(), record(QStringLiteral("newest"), 788918401.0)); } },
        ListChange { "Erase", [](LibraryData& d) { d.history.erase(d.history.begin() + 1); } },
        ListChange { "EraseIf",
            [](LibraryData& d) { d.history.eraseIf([](const CaptureResult& c) { return c.createdAt < 788918398.0; }); } },
        ListChange { "Sort",
            [](LibraryData& d) { d.history.stableSort([](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }); } },
        ListChange { "Clear", [](LibraryData& d) { d.history.clear(); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryEncoderTest, FollowsInsertionsRemovalsAndRepeatedIds)
{
    LibraryEncoder encoder;
    SavedFile file;
    LibraryData data = library();
    ASSERT_EQ(file.save(encoder, data), plainEncoding(data));

    data.history.insert(data.history.begin(), record(QStringLiteral("newest"), 788918401.0));
    // After the insertion the order is newest, 0, 1, 2, 3, 4, so position 3 is the old record 2.
    // One record has come and another has gone, and the list is five long again.
    data.history.erase(data.history.begin() + 3);
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));

    // The twin shares its id with the record at position 1 but not its text. An encoder that
    // looked records up by id alone would copy the wrong bytes for one of them.
    CaptureResult twin = data.history[1];
    twin.text = QStringLiteral("same id, other text");
    data.history.push_back(twin);
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));

    data.history.clear();
    data.notes.clear();
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));
    EXPECT_EQ(file.save(encoder, LibraryData {}), plainEncoding(LibraryData {}));
}

// Edits of every kind, many times over, so that records are copied from places all over the
// file before, in runs and alone.
TEST(LibraryEncoderTest, StaysExactThroughALongRunOfEdits)
{
    LibraryEncoder encoder;
    SavedFile file;
    LibraryData data = library();
    // The fixed seed repeats the same choice of operations in each run; only the record ids
    // differ.
    std::mt19937 random(4);
    for (int step = 0; step < 400; ++step) {
        auto& history = data.history;
        // An index below the size plus extra. With extra at 0 an empty history would mean a
        // remainder by zero, hence the size checks in the cases below.
        const auto at = [&](std::size_t extra = 0) { return std::size_t(random()) % (history.size() + extra); };
        switch (random() % 6) {
        case 0:
            history.insert(history.begin(), record(QStringLiteral("new %1").arg(step), 788918500.0 + step));
            break;
        case 1:
            if (!history.empty()) {
                CaptureResult& edited = history.edit(at());
                edited.text = edited.text.toString() + QStringLiteral("!");
            }
            break;
        case 2:
            if (!history.empty())
                history.erase(history.begin() + qsizetype(at()));
            break;
        case 3:
            if (history.size() > 1) {
                // Both draws may give the same index; the exchange then puts the record back where
                // it was.
                const std::size_t a = at();
                const std::size_t b = at();
                // A copy is needed because the next line overwrites position a.
                const CaptureResult first = history[a];
                history.replace(a, history[b]);
                history.replace(b, first);
            }
            break;
        case 4:
            // With an extra of 1 the index may equal the size, which inserts at the end and also
            // works on an empty history.
            history.insert(history.begin() + qsizetype(at(1)), record(QStringLiteral("middle"), 788918000.0));
            break;
        case 5:
            // No record changes in this step, only the text beside them.
            data.scratchpad = QString::number(step);
            break;
        }
        // Stops at the first mismatch, because later steps would build on a file that is already
        // wrong.
        ASSERT_EQ(file.save(encoder, data), plainEncoding(data)) << "step " << step;
    }
}

// A record too long for the span kept of it is encoded again each time rather than copied.
TEST(LibraryEncoderTest, EncodesARecordOf16MiBAgainEachTime)
{
    LibraryEncoder encoder;
    SavedFile file;
    LibraryData data = library();
    // 1 << 24 is 16,777,216 letters of one byte each, so the text alone fills 16 MiB and the
    // record around it is longer still.
    data.history.edit(2).text = QString(1 << 24, QLatin1Char('w'));
    ASSERT_EQ(file.save(encoder, data), plainEncoding(data));
    // The shorter text in record 0 moves the records behind it, the long one included, to other
    // places in the file.
    data.history.edit(0).text = QStringLiteral("edited");
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));
    data.history.insert(data.history.begin(), record(QStringLiteral("newest"), 788918401.0));
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));
}

TEST(LibraryEncoderTest, RefusesANonFiniteNumber)
{
    LibraryEncoder encoder;
    SavedFile file;
    LibraryData data = library();
    data.history.edit(1).recordingSeconds = std::numeric_limits<double>::infinity();
    // JSON has no form for infinity, so the encoding fails as a whole. Nothing is reported to the
    // encoder as written, and the same encoder then has to manage the corrected record.
    EXPECT_FALSE(encoder.encode(data, true).ok());
    data.history.edit(1).recordingSeconds = 1.0;
    EXPECT_EQ(file.save(encoder, data), plainEncoding(data));
}

// A file written by hand or by an earlier version: its unchanged records are copied as they
// are, byte for byte, and the rest is written as the encoder writes it.
TEST(LibraryEncoderTest, CopiesUnchangedRecordsFromTheFileAsRead)
{
    // Spacing, an unknown field and a bracket inside a string: a search for the record's end that
    // counted brackets without regard to strings would stop too early.
    const QByteArray kept = R"({ "id" : "3E9F3A52-8C1B-4C61-9B36-2F0D3C1A7E01", "text":"Kept \"as\" is", "createdAt":2,)"
                            R"( "later":[ "]" ] })";
    // The file opens with a UTF-8 byte order mark and has its history last, so places have to be
    // counted from the real start of the bytes.
    const QByteArray file = "\xEF\xBB\xBF{ \"scratchpad\": \"\", \"words\":[], \"snippets\":[],\n  \"history\" : [\n    "
        + kept + R"( ,{"id":"3E9F3A52-8C1B-4C61-9B36-2F0D3C1A7E02","text":"Changed","createdAt":1}] })";
    LibraryData data = LibraryWrites::decodeLibrary(file);
    LibraryEncoder encoder;
    // This comes before the edit, so the encoder links the records as read with their places and
    // can tell afterwards that the second one differs.
    encoder.readFrom(data.history, FileStamp {}, LibraryEncoder::historySpans(file));
    ASSERT_TRUE(encoder.file());

    data.history.edit(1).text = QStringLiteral("Edited");
    const QByteArray written = encoder.encode(data, true).value().joined(file);
    EXPECT_EQ(LibraryWrites::decodeLibrary(written), data);
    // Only copying can give these bytes, since a fresh encoding would drop the odd spacing. The
    // history now comes first, although the file read had it last.
    EXPECT_TRUE(written.startsWith("{\"history\":[" + kept + ",{"));

    // Without the file every record is encoded.
    EXPECT_EQ(encoder.encode(data, false).value().joined(), plainEncoding(data));
}

// Places that do not tell the records read apart leave no file to copy from: the next save
// encodes every record.
TEST(LibraryEncoderTest, KnowsNoFileWhenThePlacesDoNotMatchTheRecords)
{
    LibraryData data = library();
    const QByteArray file = plainEncoding(data);
    const auto spans = LibraryEncoder::historySpans(file);
    ASSERT_TRUE(spans && spans->size() == data.history.size());
    const std::vector<ByteSpan> fewer(spans->begin(), spans->end() - 1);
    // Two misfits: no places at all, and four places for five records.
    for (const auto& places : { std::optional<std::vector<ByteSpan>>(), std::optional(fewer) }) {
        LibraryEncoder encoder;
        encoder.readFrom(data.history, FileStamp {}, spans);
        // The encoder first has to know a file, or its absence after the second call would show
        // nothing.
        ASSERT_TRUE(encoder.file());
        encoder.readFrom(data.history, FileStamp { .inode = 2 }, places);
        EXPECT_FALSE(encoder.file());
    }
}

} // namespace
