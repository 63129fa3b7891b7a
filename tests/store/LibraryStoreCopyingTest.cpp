#include "LibraryStoreFixture.h"

#include "runtime/JsonWriter.h"
#include "support/EventLoop.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace cantomelle;

namespace {

using LibraryStoreCopyingTest = test::LibraryStoreTest;

QByteArray encoded(const LibraryData& library)
{
    return library.encode(PrivateStorage::on).value();
}

// Commits one more dictation at the front of the history.
void commitDictation(LibraryStore& store, const CaptureResult& capture)
{
    test::waitFor(store.commit([capture](LibraryData& data) { data.history.insert(data.history.begin(), capture); }));
}

// A record the store did not write (spaced, with a member it does not know) stays as it was
// read through every save that leaves it unchanged.
TEST_F(LibraryStoreCopyingTest, UnchangedRecordsKeepTheBytesTheyWereReadFrom)
{
    const QByteArray kept = R"({ "id": "3E9F3A52-8C1B-4C61-9B36-2F0D3C1A7E01", "text": "Kept.", "createdAt": 1, "later": [1] })";
    writeRaw(libraryPath(), "{ \"history\": [ " + kept + R"( ], "words": [], "snippets": [], "scratchpad": "" })");
    auto store = open();
    ASSERT_EQ(store->data().history.size(), 1u);

    for (const char* text : { "First.", "Second." }) {
        commitDictation(*store, dictation(QString::fromUtf8(text)));
        const QByteArray onDisk = contents(libraryPath());
        EXPECT_TRUE(onDisk.contains("," + kept + "]")) << onDisk.toStdString();
        EXPECT_EQ(libraryOnDisk(), store->data());
    }
}

struct FirstSave {
    const char* name;
    QByteArray onDisk;
    // What the first save after the launch writes.
    QByteArray written;
};

void PrintTo(const FirstSave& save, std::ostream* out)
{
    *out << save.name;
}

const QByteArray kHandWritten
    = R"({ "id": "3E9F3A52-8C1B-4C61-9B36-2F0D3C1A7E01", "text": "Kept.", "createdAt": 1, "later": [1] })";
const QByteArray kEncoded = R"({"id":"3E9F3A52-8C1B-4C61-9B36-2F0D3C1A7E01","text":"Kept.","createdAt":1})";
const QByteArray kEscaped = R"({"id":"3E9F3A52-8C1B-4C61-9B36-2F0D3C1A7E02","text":"Say \"]\" \\","createdAt":2})";
const QByteArray kRest
    = R"(,"words":[],"snippets":[],"scratchpad":"","notes":[],"preferredWordClaims":{},"localSyncLinks":{},"localHistorySyncLinks":{}})";
const QByteArray kHead = R"({"history":[)";

class LibraryStoreFirstSaveTest : public test::LibraryStoreTest, public ::testing::WithParamInterface<FirstSave> { };

// The first save after a launch, with nothing changed, writes what the save of an earlier
// run wrote: records found in the file read at launch are copied as they lie there, the
// rest encoded; and a dictation committed after the next launch lands beside them intact.
TEST_P(LibraryStoreFirstSaveTest, WritesTheBytesOfTheFileRead)
{
    writeRaw(libraryPath(), GetParam().onDisk);
    auto store = open();
    ASSERT_EQ(store->data().history.size(), 2u) << store->error().value_or(QString()).toStdString();
    ASSERT_TRUE(test::waitFor(store->save()));
    EXPECT_EQ(contents(libraryPath()).toStdString(), GetParam().written.toStdString());

    store.reset();
    store = open();
    commitDictation(*store, dictation(QStringLiteral("Later.")));
    EXPECT_EQ(libraryOnDisk(), store->data());
    const QByteArray onDisk = contents(libraryPath());
    EXPECT_TRUE(onDisk.endsWith("}," + GetParam().written.sliced(kHead.size()))) << onDisk.toStdString();
}

// A save asked before the launch has read the library waits for its read and writes the same.
TEST_P(LibraryStoreFirstSaveTest, ASaveAskedDuringTheLaunchWritesTheSame)
{
    writeRaw(libraryPath(), GetParam().onDisk);
    auto store = std::make_unique<LibraryStore>(libraryPath(), notifications, checker, *defaults);
    ASSERT_FALSE(store->loaded());
    ASSERT_TRUE(test::waitFor(store->save()));
    EXPECT_EQ(store->data().history.size(), 2u);
    EXPECT_EQ(contents(libraryPath()).toStdString(), GetParam().written.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, LibraryStoreFirstSaveTest,
    ::testing::Values(
        FirstSave { "WrittenByHand",
            "\xEF\xBB\xBF{ \"scratchpad\": \"\", \"words\": [], \"snippets\": [],\n  \"history\" : [\n    "
                + kHandWritten + " ," + kEscaped + "\n  ] }",
            kHead + kHandWritten + "," + kEscaped + "]" + kRest },
        // Names with escapes are not followed: the save encodes every record.
        FirstSave { "EscapedNames",
            R"({"words":[],"snippets":[],"scratchpad":"","hist\u006fry":[)" + kHandWritten + "," + kEscaped + "]}",
            kHead + kEncoded + "," + kEscaped + "]" + kRest },
        FirstSave { "WrittenByTheStore", kHead + kEscaped + "," + kEncoded + "]" + kRest,
            kHead + kEscaped + "," + kEncoded + "]" + kRest }),
    [](const auto& info) { return std::string(info.param.name); });

enum class Meddling { replaced, rewrittenInPlace, removed };

class ChangedFileTest : public test::LibraryStoreTest, public ::testing::WithParamInterface<Meddling> { };

// Someone else changed the file after the store read it: nothing is copied from what is there
// now, and the save writes every record from memory.
TEST_P(ChangedFileTest, IsNotCopiedFrom)
{
    LibraryData library;
    library.history = { dictation(QStringLiteral("Alpha.")), dictation(QStringLiteral("Bravo.")) };
    writeLibrary(library);
    auto store = open();
    ASSERT_EQ(store->data(), library);

    // Other texts of the same length at the same places.
    LibraryData other = library;
    other.history.edit(0).text = QStringLiteral("Omega.");
    other.history.edit(1).text = QStringLiteral("Delta.");
    const QByteArray otherBytes = JsonWriter::write(other.toJson(PrivateStorage::on)).value();
    ASSERT_EQ(otherBytes.size(), contents(libraryPath()).size());
    const QByteArray path = QFile::encodeName(libraryPath());
    switch (GetParam()) {
    case Meddling::replaced:
        writeRaw(libraryPath() + QStringLiteral(".other"), otherBytes);
        ASSERT_EQ(::rename((path + ".other").constData(), path.constData()), 0);
        break;
    case Meddling::rewrittenInPlace: {
        writeRaw(libraryPath(), otherBytes);
        // A modification time of its own even when the rewrite falls in the same clock tick.
        const timespec times[2] = { { 0, UTIME_OMIT }, { 1'000'000, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        break;
    }
    case Meddling::removed:
        ASSERT_TRUE(QFile::remove(libraryPath()));
        break;
    }

    commitDictation(*store, dictation(QStringLiteral("Charlie.")));
    EXPECT_EQ(contents(libraryPath()), encoded(store->data()));
}

INSTANTIATE_TEST_SUITE_P(Meddlings, ChangedFileTest,
    ::testing::Values(Meddling::replaced, Meddling::rewrittenInPlace, Meddling::removed), [](const auto& info) {
        switch (info.param) {
        case Meddling::replaced: return std::string("Replaced");
        case Meddling::rewrittenInPlace: return std::string("RewrittenInPlace");
        case Meddling::removed: return std::string("Removed");
        }
        return std::string();
    });

} // namespace
