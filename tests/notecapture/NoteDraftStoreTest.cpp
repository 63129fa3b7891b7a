/*
 * Tests the file that keeps an unfinished note, working on real files in a temporary folder that
 * each test has to itself. Checks go through a new NoteDraftStore each time, so what one call
 * saves can reach the next only by way of the disk. Tests can also plant raw bytes or read them
 * back past the store, which shows how it treats damaged or oversized content and whether a
 * refused call leaves the file alone.
 */
#include "notecapture/NoteDraftStore.h"
#include "runtime/JsonCoding.h"
#include "store/LibraryError.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Id and times are fixed, so two separate calls give equal notes and a loaded draft can be
// compared with a fresh sample.
SavedNote sampleNote()
{
    SavedNote note;
    note.id = QUuid::fromString(QStringLiteral("{6B29FC40-CA47-1067-B31D-00DD010662DA}"));
    note.title = QStringLiteral("Meeting note");
    note.body = QStringLiteral("You: hello\n\nOthers: hi");
    note.createdAt = 100;
    note.updatedAt = 101;
    note.thoughts = QStringLiteral("ask about the budget");
    NoteTurn turn;
    turn.source = QStringLiteral("microphone");
    turn.start = 0;
    turn.end = 1.5;
    turn.text = QStringLiteral("hello");
    turn.speaker = QStringLiteral("You");
    note.turns = std::vector<NoteTurn> { turn };
    return note;
}

class NoteDraftStoreTest : public ::testing::Test {
protected:
    // The file lies one folder below the temporary one, so whoever writes first has to make that
    // folder.
    QString path() const { return m_folder.file(QStringLiteral("library/mac-library.json.recorded-note")); }
    NoteDraftStore store() const { return NoteDraftStore(path()); }

    // Replaces the file's whole content without going through the store's encoding or its size
    // limit. The file is closed on return, so a later load sees the full bytes.
    void plant(const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A missing file and an empty one both give empty bytes; use QFile::exists() to tell them
    // apart.
    QByteArray onDisk() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    TemporaryFolder m_folder;
};

// A missing file is an ordinary state and not an error: there is nothing to load, and removing it
// again does no harm.
TEST_F(NoteDraftStoreTest, NoFileLoadsNothingAndRemovesWithoutError)
{
    EXPECT_EQ(store().load(), std::nullopt);
    EXPECT_NO_THROW(store().remove());
}

TEST_F(NoteDraftStoreTest, WhatWasSavedLoadsBackPrivately)
{
    store().save(sampleNote(), true);

    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(store().load(), (NoteDraft { sampleNote(), true }));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // The mask drops the file type bits. 0600 leaves reading and writing to the owner and nothing
    // to group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    store().remove();
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(NoteDraftStoreTest, SaveMakesTheFolderAgain)
{
    store().save(sampleNote(), false);
    // Takes away the folder as well as the file, so the second save cannot rely on what the first
    // one made.
    ASSERT_TRUE(QDir(QFileInfo(path()).path()).removeRecursively());

    store().save(sampleNote(), false);

    EXPECT_EQ(store().load(), (NoteDraft { sampleNote(), false }));
}

// Measures the encoding with an empty body, then fills the body with the difference. Each x takes
// one byte in JSON: if the bare draft took 300 bytes, a size of 1000 would need 700 of them.
// `size` must not be below the bare size.
QByteArray draftOfExactly(qint64 size)
{
    SavedNote note = sampleNote();
    note.body.clear();
    const qint64 bare = NoteDraftStore::encode(note, false).size();
    note.body = QString(size - bare, QLatin1Char('x'));
    return NoteDraftStore::encode(note, false);
}

TEST_F(NoteDraftStoreTest, ReadsUpToTheLimitExactly)
{
    const QByteArray atLimit = draftOfExactly(NoteDraftStore::maxBytes);
    ASSERT_EQ(atLimit.size(), NoteDraftStore::maxBytes);
    plant(atLimit);
    ASSERT_TRUE(store().load().has_value());

    // A trailing space is legal in JSON, so the content still parses and the one byte over the
    // limit is the sole reason to refuse it.
    plant(atLimit + ' ');
    try {
        (void)store().load();
        FAIL() << "a file over the limit loaded";
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::unavailable);
    }
}

// Unlike a missing file, an empty one is an error, and the failed load must leave it in place.
TEST_F(NoteDraftStoreTest, EmptyFileIsUnavailable)
{
    plant(QByteArray());
    try {
        (void)store().load();
        FAIL() << "an empty file loaded";
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::unavailable);
    }
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(NoteDraftStoreTest, OversizedDraftIsNotWrittenAndTheOldFileStays)
{
    store().save(sampleNote(), true);
    const QByteArray before = onDisk();
    SavedNote huge = sampleNote();
    // The body alone already fills the limit, so with its keys the encoded draft is bound to
    // exceed it.
    huge.body = QString(NoteDraftStore::maxBytes, QLatin1Char('x'));

    EXPECT_THROW(store().save(huge, true), LibraryFailure);

    // Compares the bytes, so an old file that was cut short or partly overwritten would be
    // noticed.
    EXPECT_EQ(onDisk(), before);
}

struct DecodeCase {
    const char* name;
    const char* json;
    bool loads;
};

class NoteDraftStoreDecode : public NoteDraftStoreTest, public ::testing::WithParamInterface<DecodeCase> { };

TEST_P(NoteDraftStoreDecode, NeedsBothKeysAndTheNoteFields)
{
    plant(QByteArray(GetParam().json));
    if (GetParam().loads) {
        EXPECT_TRUE(store().load().has_value());
    } else {
        // Any kind of exception will do here; what matters is that the refused text stays on disk
        // unchanged.
        EXPECT_ANY_THROW((void)store().load());
        EXPECT_EQ(onDisk(), QByteArray(GetParam().json));
    }
}

// A macro, because neighbouring string literals are joined at compile time and the id can then sit
// inside each JSON text.
#define NOTE_ID "\"id\":\"6B29FC40-CA47-1067-B31D-00DD010662DA\""
// The first row shows that thoughts and turns may be missing. The four after it each lack one
// required key, and the last is cut off in the middle.
INSTANTIATE_TEST_SUITE_P(Cases, NoteDraftStoreDecode,
    ::testing::Values(
        DecodeCase { "minimal", "{\"note\":{" NOTE_ID ",\"title\":\"t\",\"body\":\"b\",\"createdAt\":1,\"updatedAt\":2},"
                                "\"includesMeetingAudio\":false}", true },
        DecodeCase { "noMeetingFlag", "{\"note\":{" NOTE_ID ",\"title\":\"t\",\"body\":\"b\",\"createdAt\":1,\"updatedAt\":2}}",
            false },
        DecodeCase { "noNote", "{\"includesMeetingAudio\":true}", false },
        DecodeCase { "noTitle", "{\"note\":{" NOTE_ID ",\"body\":\"b\",\"createdAt\":1,\"updatedAt\":2},"
                                "\"includesMeetingAudio\":false}", false },
        DecodeCase { "noCreatedAt", "{\"note\":{" NOTE_ID ",\"title\":\"t\",\"body\":\"b\",\"updatedAt\":2},"
                                    "\"includesMeetingAudio\":false}", false },
        DecodeCase { "notJson", "{\"note\":", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
