/*
 * Saves edited dictation texts through a real library file and checks what is stored, what is
 * learned and what is refused. SetUp writes a library with one dictation and opens the store on
 * it, and edit() then saves against whichever id `entry` holds. A test that needs other history
 * writes a new library, reopens the store and reassigns `entry`, since the open store and `entry`
 * would otherwise still describe the old one. One further test calls HistorySync::markEditToSend
 * directly on data in memory.
 */
#include "LibraryStoreFixture.h"

#include "store/HistorySync.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

using test::refusal;

// Counts every word as misspelled, so what a test learns does not hang on a real spelling
// dictionary.
const MisspelledLookup everythingMisspelled = [](const QString&) { return true; };

class TranscriptEditTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        entry = dictation(u"I met zebulun today"_s);
        LibraryData library;
        library.history = { entry };
        writeLibrary(library);
        store = open();
    }

    // Blocks until the save has ended, so a refusal or failed write surfaces here as an exception.
    // Without a value for `learning`, the learnCorrectedSpellings setting decides.
    DictationEditOutcome edit(const QString& text, std::optional<bool> learning = std::nullopt,
        MisspelledLookup check = everythingMisspelled)
    {
        return test::waitFor(store->saveTranscriptEdit(entry.id, text, learning, std::move(check)));
    }
    // Reads the store's memory, not the file, and needs a history that is not empty.
    const CaptureResult& stored() const { return store->data().history.front(); }
    QStringList learned() const
    {
        QStringList words;
        for (const WordEntry& word : store->learnedHints())
            words << word.written;
        return words;
    }

    CaptureResult entry;
    std::unique_ptr<LibraryStore> store;
};

TEST_F(TranscriptEditTest, StoresTheTrimmedTextAndLearnsTheFixedWord)
{
    // Outer blanks, the line break and the U+0000 inside the text must all go. The last field of
    // the outcome is false here and true when learning is off.
    const DictationEditOutcome outcome = edit(u"  I met Zebulon\u0000 today \n"_s);
    EXPECT_EQ(outcome, (DictationEditOutcome { true, { u"Zebulon"_s }, {}, false }));
    EXPECT_EQ(stored().text, u"I met Zebulon today"_s);
    EXPECT_EQ(stored().originalText, entry.originalText);
    EXPECT_EQ(libraryOnDisk().history.front().text, u"I met Zebulon today"_s);
    EXPECT_EQ(learned(), QStringList { u"Zebulon"_s });
}

TEST_F(TranscriptEditTest, TheFirstRecognisedTextStaysTheOriginal)
{
    CaptureResult unedited = dictation(u"see their house"_s);
    // With no original stored, the first edit has to record "see their house" itself; the second
    // edit must not replace that with "see there house".
    unedited.originalText.reset();
    LibraryData library;
    library.history = { unedited };
    writeLibrary(library);
    store = open();
    entry = unedited;
    edit(u"see there house"_s, false);
    edit(u"see there home"_s, false);
    EXPECT_EQ(stored().originalText, u"see their house"_s);
}

TEST_F(TranscriptEditTest, BlankOrOverlongTextsAreRefused)
{
    // Nothing remains of this text once blanks and U+0000 are dropped, so it counts as empty.
    EXPECT_EQ(refusal([&] { edit(u" \n\u0000 "_s); }), LibraryError::emptyFields);
    // The limit is inclusive: 100,001 characters are refused and 100,000 are accepted.
    EXPECT_EQ(refusal([&] { edit(QString(100001, u'a')); }), LibraryError::emptyFields);
    EXPECT_EQ(refusal([&] { edit(QString(100000, u'a'), false); }), std::nullopt);
}

TEST_F(TranscriptEditTest, TheSameTextWritesNothing)
{
    // Trimmed, the edit equals the stored text, so the outcome is the default one and the file
    // stays the same byte for byte.
    const QByteArray before = contents(libraryPath());
    EXPECT_EQ(edit(u" I met zebulun today "_s), DictationEditOutcome {});
    EXPECT_EQ(contents(libraryPath()), before);
}

TEST_F(TranscriptEditTest, APendingOrMissingDictationIsRefused)
{
    CaptureResult pending = dictation(u"still cleaning"_s, 0, u"pending"_s);
    LibraryData library;
    library.history = { pending };
    writeLibrary(library);
    store = open();
    entry = pending;
    EXPECT_EQ(refusal([&] { edit(u"done cleaning"_s); }), LibraryError::unavailable);
    // An id that no dictation has gives the same refusal as a pending one.
    entry.id = QUuid::createUuid();
    EXPECT_EQ(refusal([&] { edit(u"done cleaning"_s); }), LibraryError::unavailable);
}

TEST_F(TranscriptEditTest, WithLearningOffNothingIsLearned)
{
    EXPECT_EQ(edit(u"I met Zebulon today"_s, false), (DictationEditOutcome { true, {}, {}, true }));
    EXPECT_TRUE(learned().isEmpty());
    (*defaults).setBoolean(u"learnCorrectedSpellings"_s, false);
    // The stored text now says "Zebulon", so "Zebulun" is a real change; repeating the earlier
    // text would return the default outcome and prove nothing about the setting.
    EXPECT_EQ(edit(u"I met Zebulun today"_s), (DictationEditOutcome { true, {}, {}, true }));
}

TEST_F(TranscriptEditTest, SpellingsDifferingInCaseAreLearnedOnce)
{
    CaptureResult twice = dictation(u"zebulun met zebulun"_s);
    LibraryData library;
    library.history = { twice };
    writeLibrary(library);
    store = open();
    entry = twice;
    // Both corrections are the same word apart from case, and the spelling that comes first in the
    // text is kept.
    EXPECT_EQ(edit(u"Zebulon met ZEBULON"_s).saved, std::vector { u"Zebulon"_s });
    EXPECT_EQ(learned(), QStringList { u"Zebulon"_s });
}

TEST_F(TranscriptEditTest, AnActiveSyncLinkIsToldToSendTheEdit)
{
    LibraryData library;
    library.history = { entry };
    HistorySyncLink link;
    link.accountID = QUuid::createUuid();
    link.valueDigest = QString(64, u'a');
    link.recordDigest = QString(64, u'b');
    // Links are keyed by the dictation's id, which is how the edit finds the one to mark.
    library.localHistorySyncLinks[entry.id] = link;
    writeLibrary(library);
    store = open();
    edit(u"I met Zebulon today"_s, false);
    EXPECT_EQ(store->data().localHistorySyncLinks.at(entry.id).sendEdit, true);
}

TEST(MarkEditToSendTest, OnlyAnActiveLinkStillOnThisDevice)
{
    const QUuid id = QUuid::createUuid();
    HistorySyncLink active;
    HistorySyncLink removed;
    removed.removedFromDevice = true;
    HistorySyncLink deleted;
    deleted.state = HistorySyncLink::State::deleted;
    for (const auto& [link, sent] : { std::pair { active, true }, { removed, false }, { deleted, false } }) {
        LibraryData library;
        library.localHistorySyncLinks[id] = link;
        HistorySync::markEditToSend(library, id);
        // Marking an unknown id must not insert a link for it, hence the size of 1 below.
        HistorySync::markEditToSend(library, QUuid::createUuid());
        EXPECT_EQ(library.localHistorySyncLinks.at(id).sendEdit.value_or(false), sent);
        EXPECT_EQ(library.localHistorySyncLinks.size(), 1u);
    }
}

TEST_F(TranscriptEditTest, AFailedWriteChangesNothingAndLearnsNothing)
{
    {
        // The guard lives in its own block, so the folder is read-only just for the edit that has
        // to fail.
        test::ReadOnlyFolder readOnly(libraryFolder());
        EXPECT_THROW(edit(u"I met Zebulon today"_s), LibraryStoreError);
    }
    EXPECT_EQ(stored().text, entry.text);
    EXPECT_TRUE(learned().isEmpty());
}

} // namespace
