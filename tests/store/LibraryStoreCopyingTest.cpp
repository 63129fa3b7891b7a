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
