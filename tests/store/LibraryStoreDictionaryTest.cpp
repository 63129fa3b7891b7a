/*
 * Tests the dictionary side of the store: the order of words for speech hints, the spellings
 * learned from corrections, and the replacement of spoken words in dictated text. The fixture
 * writes a library of three words before a test opens a store on it. Tests then compare three
 * things: what the store answers, the bytes or decoded contents of its files, and the count of
 * local-change notifications. Failed writes are provoked with a read-only folder and unreadable
 * files with garbage bytes, to show that the old state stays both in memory and on disk.
 */
#include "LibraryStoreFixture.h"

#include "store/SpeechPriority.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

using test::refusal;

const QString kDuplicateSentence = u"That spoken phrase is already saved. Edit its existing entry instead."_s;

// Makes a new id at each call, so two entries with the same texts still differ.
WordEntry word(const QString& spoken, const QString& written)
{
    return { QUuid::createUuid(), spoken, written };
}

class LibraryStoreDictionaryTest : public test::LibraryStoreTest {
protected:
    void SetUp() override
    {
        // The base must be set up first, and the library written before the first open(), since a
        // store reads it when it opens.
        LibraryStoreTest::SetUp();
        LibraryData library;
        library.words = { cantomelle, kubernetes, postgres };
        writeLibrary(library);
    }

    // Members, not constants, so that a test can name the ids that SetUp put in the file.
    const WordEntry cantomelle = word(u"canto mel"_s, u"Cantomelle"_s);
    const WordEntry kubernetes = word(u"cube and eighties"_s, u"Kubernetes"_s);
    const WordEntry postgres = word(u"post grass"_s, u"Postgres"_s);
};

enum class Unreadable { library, privacy, learnedSpellings, speechPriority };

// Which file is garbage and which operations must then be refused. A bad library or privacy file
// blocks both; a bad file of learned spellings blocks only learning, and a bad priority file only
// the priority.
struct RefusalCase {
    const char* name;
    Unreadable file;
    bool learningRefused;
    bool priorityRefused;
};

class UnreadableFileTest : public LibraryStoreDictionaryTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    QString path() const
    {
        switch (GetParam().file) {
        case Unreadable::library:
            return libraryPath();
        case Unreadable::privacy:
            return files().historyPrivacy();
        case Unreadable::learnedSpellings:
            return files().learnedSpellings();
        case Unreadable::speechPriority:
            return files().speechPriority();
        }
        // Not reached for the four values above; it only gives the function a result on the path
        // after the switch.
        return {};
    }
};

TEST_P(UnreadableFileTest, RefusesWhatWouldActOnIt)
{
    // Must come before open(), so that the store meets the garbage while loading.
    writeRaw(path(), "garbage");
    auto store = open();
    const auto unavailable = std::optional(LibraryError::unavailable);
    const auto learning = refusal([&] { test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false)); });
    // An operation that does not depend on the bad file has to go through, which refusal reports
    // as nullopt.
    EXPECT_EQ(learning, GetParam().learningRefused ? unavailable : std::nullopt);
    EXPECT_EQ(refusal([&] { test::waitFor(store->setSpeechPriority(postgres.id)); }),
        GetParam().priorityRefused ? unavailable : std::nullopt);
    // Neither a refused operation nor an allowed one may write over the file that could not be
    // read.
    EXPECT_EQ(contents(path()), QByteArray("garbage"));
    if (GetParam().priorityRefused) {
        EXPECT_TRUE(store->speechPriority().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Store, UnreadableFileTest,
    ::testing::Values(RefusalCase { "Library", Unreadable::library, true, true },
        RefusalCase { "Privacy", Unreadable::privacy, true, true },
        RefusalCase { "LearnedSpellings", Unreadable::learnedSpellings, true, false },
        RefusalCase { "SpeechPriority", Unreadable::speechPriority, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Setting a word's priority puts it in front and drops ids that are no longer in the dictionary.
// From { removed, kubernetes }, choosing postgres gives { postgres, kubernetes }. Words without a
// priority follow in library order, so cantomelle comes last. No local change is posted, as the
// unchanged count shows.
TEST_F(LibraryStoreDictionaryTest, PriorityIsWrittenCappedToLiveWordsAndPostsNoLocalChange)
{
    // An order left from before: a removed word, then the second word.
    writeRaw(files().speechPriority(), encodeSpeechPriority({ QUuid::createUuid(), kubernetes.id }));
    auto store = open();
    EXPECT_EQ(store->wordsInSpeechPriorityOrder(), (std::vector<WordEntry> { kubernetes, cantomelle, postgres }));

    test::waitFor(store->setSpeechPriority(postgres.id));
    const std::vector<QUuid> expected { postgres.id, kubernetes.id };
    EXPECT_EQ(store->speechPriority(), expected);
    EXPECT_EQ(contents(files().speechPriority()), encodeSpeechPriority(expected));
    EXPECT_EQ(store->wordsInSpeechPriorityOrder(), (std::vector<WordEntry> { postgres, kubernetes, cantomelle }));
    EXPECT_EQ(localChanges, 0);

    // A word not in the dictionary changes nothing and is no error.
    test::waitFor(store->setSpeechPriority(QUuid::createUuid()));
    EXPECT_EQ(store->speechPriority(), expected);
    EXPECT_EQ(contents(files().speechPriority()), encodeSpeechPriority(expected));
}

TEST_F(LibraryStoreDictionaryTest, APriorityThatCannotBeWrittenKeepsTheOldOrder)
{
    // The first priority is written while the folder still takes writes, so that there is an old
    // order to keep.
    auto store = open();
    test::waitFor(store->setSpeechPriority(kubernetes.id));
    {
        test::ReadOnlyFolder readOnly(libraryFolder());
        const auto failure = refusal([&] { test::waitFor(store->setSpeechPriority(postgres.id)); });
        // refusal gives nullopt for a successful call too, so the kept order checked below is what
        // shows that the write failed.
        EXPECT_EQ(failure, std::nullopt); // a file error, not a library refusal
    }
    EXPECT_EQ(store->speechPriority(), std::vector<QUuid> { kubernetes.id });
    EXPECT_EQ(contents(files().speechPriority()), encodeSpeechPriority({ kubernetes.id }));
}

// Follows one spelling through its outcomes. "kubernetes" is known from the dictionary although
// the case differs, so no file is made. "Zebulon" is added, and learning it again writes nothing.
// "ZebuLon" differs only in case, so it replaces the spelling and keeps the id. The notifications
// go 0, 1, 1, 2 along the way.
TEST_F(LibraryStoreDictionaryTest, LearningWritesAddsAndUpdatesButNotWhatIsKnown)
{
    auto store = open();
    EXPECT_EQ(test::waitFor(store->learnCorrectedWords(u"kubernetes"_s, false)), LearnedSpellingOutcome::alreadyKnown);
    EXPECT_FALSE(exists(files().learnedSpellings()));
    EXPECT_EQ(localChanges, 0);

    EXPECT_EQ(test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false)), LearnedSpellingOutcome::added);
    EXPECT_EQ(localChanges, 1);
    EXPECT_EQ(test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false)), LearnedSpellingOutcome::alreadyKnown);
    EXPECT_EQ(localChanges, 1); // already in front: nothing written
    const QUuid id = store->learnedHints().front().id;
    EXPECT_EQ(test::waitFor(store->learnCorrectedWords(u"ZebuLon"_s, false)), LearnedSpellingOutcome::updated);
    EXPECT_EQ(localChanges, 2);
    EXPECT_EQ(store->learnedHints(), (std::vector<WordEntry> { { id, u"ZebuLon"_s, u"ZebuLon"_s } }));
    // A second store reads the file afresh, which shows that the update reached the disk.
    EXPECT_EQ(open()->learnedHints(), store->learnedHints());
}

// A spelling that would be lost must report the failed write; a mere change of order need not.
// "Xylograph" is new and "ZEBULON" changes a stored spelling, so both throw. "Zebulon" is stored
// exactly so and would only move ahead of "Quixotic", so the call still answers alreadyKnown, with
// the order left as it was.
TEST_F(LibraryStoreDictionaryTest, AFailedWriteFailsANewWordButNotAMoveToTheFront)
{
    auto store = open();
    // The order of these two matters: learned second, "Quixotic" stands in front, so learning
    // "Zebulon" again asks for a move.
    ASSERT_EQ(test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false)), LearnedSpellingOutcome::added);
    ASSERT_EQ(test::waitFor(store->learnCorrectedWords(u"Quixotic"_s, false)), LearnedSpellingOutcome::added);
    const std::vector<WordEntry> before = store->learnedHints();
    test::ReadOnlyFolder readOnly(libraryFolder());

    EXPECT_THROW(test::waitFor(store->learnCorrectedWords(u"Xylograph"_s, false)), LibraryStoreError);
    EXPECT_THROW(test::waitFor(store->learnCorrectedWords(u"ZEBULON"_s, false)), LibraryStoreError);
    EXPECT_EQ(store->learnedHints(), before);

    EXPECT_EQ(test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false)), LearnedSpellingOutcome::alreadyKnown);
    EXPECT_EQ(store->learnedHints(), before);
}

// The move takes the spelling from one list and puts it in front of the other, under the spoken
// phrase given. Three words become four, and two local changes are posted for the one call. The id
// is then unknown to the learned spellings, so a second move is refused.
TEST_F(LibraryStoreDictionaryTest, ALearnedSpellingMovesIntoTheDictionary)
{
    auto store = open();
    test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false));
    const QUuid id = store->learnedHints().front().id;
    const int before = localChanges;

    test::waitFor(store->addLearnedSpellingToDictionary(id, u"zeb you lon"_s, u"Zebulon"_s));
    EXPECT_TRUE(store->learnedHints().empty());
    ASSERT_EQ(store->data().words.size(), 4u);
    EXPECT_EQ(store->data().words.front().spoken, u"zeb you lon"_s);
    EXPECT_EQ(store->data().words.front().written, u"Zebulon"_s);
    EXPECT_EQ(libraryOnDisk().words, store->data().words);
    EXPECT_EQ(localChanges, before + 2);
    EXPECT_TRUE(open()->learnedHints().empty());

    // Gone from the learned spellings now: refused.
    EXPECT_EQ(
        refusal([&] { test::waitFor(store->addLearnedSpellingToDictionary(id, u"zed"_s, u"Zed"_s)); }), LibraryError::unavailable);
}

// Spoken phrases are compared without regard to case and surrounding white space: "  Post Grass\n"
// is the saved "post grass". The refusal has to come before either list changes, or the learned
// spelling would be lost without reaching the dictionary.
TEST_F(LibraryStoreDictionaryTest, ASpokenPhraseAlreadySavedIsRefused)
{
    auto store = open();
    test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false));
    const std::vector<WordEntry> learned = store->learnedHints();
    const QByteArray library = contents(libraryPath());
    // Caught here and not through refusal, because the sentence is checked as well as the error.
    try {
        test::waitFor(store->addLearnedSpellingToDictionary(learned.front().id, u"  Post Grass\n"_s, u"Zebulon"_s));
        ADD_FAILURE() << "a saved spoken phrase was added again";
    } catch (const LibraryStoreError& error) {
        EXPECT_EQ(error.libraryError(), LibraryError::duplicatePhrase);
        EXPECT_EQ(error.message(), kDuplicateSentence);
    }
    EXPECT_EQ(store->learnedHints(), learned);
    EXPECT_EQ(store->data().words.size(), 3u);
    // Compares bytes, so even a rewrite with other formatting would be noticed.
    EXPECT_EQ(contents(libraryPath()), library);
}

TEST_F(LibraryStoreDictionaryTest, RemovingALearnedSpellingRewritesTheList)
{
    auto store = open();
    test::waitFor(store->learnCorrectedWords(u"Zebulon"_s, false));
    test::waitFor(store->learnCorrectedWords(u"Quixotic"_s, false));
    const std::vector<WordEntry> learned = store->learnedHints();
    const int before = localChanges;

    // An unknown id is no error: the list stays the same, yet a local change is posted.
    test::waitFor(store->removeLearnedSpelling(QUuid::createUuid()));
    EXPECT_EQ(store->learnedHints(), learned);
    EXPECT_EQ(localChanges, before + 1);

    test::waitFor(store->removeLearnedSpelling(learned.front().id));
    EXPECT_EQ(open()->learnedHints(), std::vector<WordEntry> { learned.back() });
}

TEST_F(LibraryStoreDictionaryTest, DictatedTextUsesTheStoredDictionaryAndRebuildsAfterAChange)
{
    auto store = open();
    // The library is copied and changed, and the same copy is committed below, so the snippet
    // stays in it when the fourth word is added.
    LibraryData library = store->data();
    library.snippets.push_back({ QUuid::createUuid(), u"my sign off"_s, u"Best,\nAda"_s });
    store->setData(library);

    // The snippet is found although the text starts with a capital and ends in a full stop, as
    // dictated text does.
    EXPECT_EQ(store->applyWordsAndSnippets(u"My sign off."_s, std::nullopt).snippet, true);
    EXPECT_EQ(
        store->applyWordsAndSnippets(u"deploy on cube and eighties"_s, std::nullopt).text, u"deploy on Kubernetes"_s);
    // Searching by the written form corrects the case of a word that was already recognised.
    EXPECT_EQ(store->replaceSpokenWords(u"deploy on kubernetes"_s, WordField::written), u"deploy on Kubernetes"_s);
    // Both word fields have been used by now, so another call must find its patterns ready and
    // leave the count of builds alone.
    const int builds = store->dictionaryPass().patternCache().builds();
    store->replaceSpokenWords(u"post grass"_s, WordField::spoken);
    EXPECT_EQ(store->dictionaryPass().patternCache().builds(), builds);

    library.words.push_back(word(u"ada lace"_s, u"Adalace"_s));
    test::waitFor(store->commit(library));
    // Patterns kept from before the commit would be three; four show that the change made the
    // store build them again.
    EXPECT_EQ(store->compiledWordPatterns(WordField::spoken).size(), 4u);
    EXPECT_EQ(store->applyWordsAndSnippets(u"ask ada lace"_s, std::nullopt).text, u"ask Adalace"_s);
}

// Both answers are remembered, the negative one as well as the positive. Three questions about two
// words reach the checker twice, once for "use" and once for "Zebulon".
TEST_F(LibraryStoreDictionaryTest, KnownWordsAskTheSpellCheckerOnce)
{
    auto store = open();
    EXPECT_TRUE(store->isKnownWord(u"use"_s));
    EXPECT_FALSE(store->isKnownWord(u"Zebulon"_s));
    EXPECT_TRUE(store->isKnownWord(u"use"_s));
    EXPECT_EQ(checker.asked, (QStringList { u"use"_s, u"Zebulon"_s }));
}

} // namespace
