// Backups and library files made to cost far more than their size are refused as they are read,
// with the sentence a damaged file gets; long files a person may have are read. What they cost
// is measured by bench_hostile_files.
#include "store/ArchiveError.h"
#include "store/BackupFailureSentence.h"
#include "store/LibraryError.h"
#include "store/LibraryImportFile.h"
#include "store/LibraryStore.h"
#include "store/LibraryStoreError.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;

namespace {

// Joins the copies with commas and puts none at the end, so the result can stand directly between
// the brackets of a JSON array. repeated("{}", 3) gives {},{},{} and a count of zero gives an
// empty array of bytes.
QByteArray repeated(const QByteArray& element, qsizetype count)
{
    QByteArray out;
    // One byte per element is set aside for its comma, so a million "{}" reserve 3,000,000 bytes
    // and fill 2,999,999 without the buffer growing on the way.
    out.reserve(count * (element.size() + 1));
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            out.append(',');
        out.append(element);
    }
    return out;
}

// Ends in a comma inside an object still open: what is appended must begin with a key, and the
// caller closes the brace. kLibraryHead below has no such comma, so additions to it begin with
// one.
const QByteArray kBackupHead = R"({"format":"cantomelle-library-backup","version":2,"exportedAt":1,)";
const QByteArray kEmptyLibrary = R"("library":{"history":[],"words":[],"snippets":[],"scratchpad":""})";
const QByteArray kLibraryHead = R"({"history":[],"words":[],"snippets":[],"scratchpad":"")";

struct Hostile {
    const char* name;
    // A function instead of the bytes, so a file of several megabytes is built when its test runs
    // and not when the cases are registered.
    std::function<QByteArray()> make;
};

class HostileBackups : public testing::TestWithParam<Hostile> { };

TEST_P(HostileBackups, AreRefusedAsNoBackup)
{
    // The two layers refuse with unrelated types, and the sentence is chosen from an exception
    // pointer, so either failure is kept in the same form. An exception of another type leaves the
    // body and fails the test.
    std::exception_ptr failure;
    try {
        (void)LibraryImportFile::fromBytes(GetParam().make(), 1);
    } catch (const LibraryStoreError&) {
        failure = std::current_exception();
    } catch (const ArchiveFailure&) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(backupFailureSentence(failure), description(LibraryError::invalidBackup));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileBackups,
    testing::Values(
        Hostile { "HistoryOfAMillionEmptyObjects",
            [] {
                return kBackupHead
                    + R"("importedHistory":[],"library":{"words":[],"snippets":[],"scratchpad":"","history":[)"
                    + repeated("{}", 1'000'000) + "]}}";
            } },
        Hostile { "ImportedHistoryOfAMillionEmptyObjects",
            [] { return kBackupHead + kEmptyLibrary + R"(,"importedHistory":[)" + repeated("{}", 1'000'000) + "]}"; } },
        Hostile { "PackageOfAMillionEmptyWords",
            [] {
                return R"({"format":"cantomelle-wispr-import","version":1,"history":[],"snippets":[],"words":[)"
                    + repeated("{}", 1'000'000) + "]}";
            } },
        Hostile { "UnknownKeyOfShortListsOfEmptyObjects",
            [] {
                // Ten lists of 200,000 make two million objects, yet no single list is longer than
                // the history that AHistoryOfTheShortestDictationsIsRead expects to be accepted.
                return kBackupHead + kEmptyLibrary + R"(,"importedHistory":[],"unknown":[)"
                    + repeated("[" + repeated("{}", 200'000) + "]", 10) + "]}";
            } },
        Hostile { "UnknownKeyOfZeros",
            [] {
                return kBackupHead + kEmptyLibrary + R"(,"importedHistory":[],"unknown":[)" + repeated("0", 2'000'000)
                    + "]}";
            } },
        Hostile { "NestedAHundredThousandDeep",
            [] {
                // The brackets balance, so the text is well-formed JSON and its depth is what sets
                // it apart.
                return kBackupHead + kEmptyLibrary + R"(,"importedHistory":[],"unknown":)" + QByteArray(100'000, '[')
                    + QByteArray(100'000, ']') + "}";
            } }),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

class HostileLibraries : public testing::TestWithParam<Hostile> { };

TEST_P(HostileLibraries, AreRefusedAsUnreadable)
{
    EXPECT_THROW(LibraryStore::decodeLibrary(GetParam().make()), LibraryStoreError);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileLibraries,
    testing::Values(Hostile { "HistoryOfAMillionEmptyObjects",
                        [] {
                            return R"({"words":[],"snippets":[],"scratchpad":"","history":[)"
                                + repeated("{}", 1'000'000) + "]}";
                        } },
        Hostile {
            "UnknownKeyOfZeros", [] { return kLibraryHead + R"(,"unknown":[)" + repeated("0", 2'000'000) + "]}"; } },
        Hostile { "UnknownKeyOfEmptyStrings",
            [] { return kLibraryHead + R"(,"unknown":[)" + repeated(R"("")", 2'000'000) + "]}"; } },
        Hostile { "NestedAHundredThousandDeep",
            [] {
                return kLibraryHead + R"(,"unknown":)" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}";
            } }),
    [](const testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST(HostileFilesTest, ALongScratchpadIsRestoredAndRead)
{
    // At 20 MB this is larger than the refused files above, whose two million zeros take about 4
    // MB, so size in bytes alone must not decide a refusal.
    const QByteArray scratchpad(20'000'000, 'x');
    const QByteArray backup = kBackupHead
        + R"("importedHistory":[],"library":{"history":[],"words":[],"snippets":[],"scratchpad":")" + scratchpad
        + "\"}}";
    // The text is ASCII, so its length in characters equals its length in bytes and the two sizes
    // can be compared.
    EXPECT_EQ(LibraryImportFile::fromBytes(backup, 1).backup.library.scratchpad.size(), scratchpad.size());
    const QByteArray library = R"({"history":[],"words":[],"snippets":[],"scratchpad":")" + scratchpad + "\"}";
    EXPECT_EQ(LibraryStore::decodeLibrary(library).scratchpad.size(), scratchpad.size());
}

// The shortest dictations the store writes are the densest text a library file holds.
TEST(HostileFilesTest, AHistoryOfTheShortestDictationsIsRead)
{
    QByteArray history;
    for (int i = 0; i < 200'000; ++i) {
        if (i > 0)
            history.append(',');
        // One entry takes 69 bytes and a comma, so 200,000 of them make about 14 MB. The ids are
        // fresh, so none of the entries is a duplicate of another.
        history.append(R"({"id":")" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1()
            + R"(","text":"","createdAt":0})");
    }
    const QByteArray library = R"({"words":[],"snippets":[],"scratchpad":"","history":[)" + history + "]}";
    EXPECT_EQ(LibraryStore::decodeLibrary(library).history.size(), 200'000u);
    const QByteArray backup = kBackupHead + kEmptyLibrary + R"(,"importedHistory":[)" + history + "]}";
    EXPECT_EQ(LibraryImportFile::fromBytes(backup, 1).backup.importedHistory.size(), 200'000u);
}

} // namespace
