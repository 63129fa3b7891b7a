/*
 * Checks the rules that turn a corrected word into a new learned list. The fixture tests call
 * learn(), which hands over the fixture's dictionary and learned list and gets back an outcome
 * and, when something has to be stored, the whole new list. That result is not put back into the
 * fixture, so a test that needs a second step assigns it itself. The last two tests call the
 * dictionary insert and the capital comparison directly.
 */
#include "store/LearnedSpellingLearning.h"
#include "store/LibraryError.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

// Spoken and written form are the same text here, unlike a dictionary entry, whose two forms may
// differ.
WordEntry learnedWord(const QString& form)
{
    return { QUuid::createUuid(), form, form };
}

class LearnCorrectedWordTest : public ::testing::Test {
protected:
    LearnedSpellingChange learn(const QString& word, bool atSentenceStart = false)
    {
        return learnCorrectedWord(word, atSentenceStart, words, learned, newId);
    }

    // The spoken form has a blank and the written form has none, so "github" can match this entry
    // only through its written form, ignoring case.
    std::vector<WordEntry> words { { QUuid::createUuid(), u"git hub"_s, u"GitHub"_s } };
    std::vector<WordEntry> learned { learnedWord(u"zyntrex"_s), learnedWord(u"Kalvora"_s), learnedWord(u"quillora"_s) };
    const QUuid newId = QUuid::createUuid();
};

TEST_F(LearnCorrectedWordTest, NewWordGoesFirst)
{
    const LearnedSpellingChange change = learn(u" Marisol\n"_s);
    EXPECT_EQ(change.outcome, LearnedSpellingOutcome::notLearned) << "surrounding blanks are not one word";
    const LearnedSpellingChange added = learn(u"Marisol"_s);
    ASSERT_EQ(added.outcome, LearnedSpellingOutcome::added);
    ASSERT_TRUE(added.learned);
    ASSERT_EQ(added.learned->size(), 4u);
    EXPECT_EQ(added.learned->front(), (WordEntry { newId, u"Marisol"_s, u"Marisol"_s }));
    EXPECT_FALSE(added.mayFailQuietly);
}

TEST_F(LearnCorrectedWordTest, UnlearnableWordsAreRefused)
{
    // In turn: one letter, digits, a blank inside, a trailing apostrophe, 65 letters and no text.
    // An apostrophe or hyphen between letters is fine, as the two words below show.
    for (const QString& word : { u"a"_s, u"r2d2"_s, u"two words"_s, u"rock'"_s, QString(65, u'x'), QString() })
        EXPECT_EQ(learn(word).outcome, LearnedSpellingOutcome::notLearned) << word.toStdString();
    EXPECT_EQ(learn(u"don't"_s).outcome, LearnedSpellingOutcome::added);
    EXPECT_EQ(learn(u"e-mail"_s).outcome, LearnedSpellingOutcome::added);
}

TEST_F(LearnCorrectedWordTest, DictionaryWordIsAlreadyKnownAndNothingIsWritten)
{
    const LearnedSpellingChange change = learn(u"github"_s);
    EXPECT_EQ(change.outcome, LearnedSpellingOutcome::alreadyKnown);
    EXPECT_FALSE(change.learned);
}

TEST_F(LearnCorrectedWordTest, SameFormMovesToTheFrontAndOnlyThenIsWritten)
{
    const LearnedSpellingChange first = learn(u"zyntrex"_s);
    EXPECT_EQ(first.outcome, LearnedSpellingOutcome::alreadyKnown);
    EXPECT_FALSE(first.learned) << "already in front";

    // quillora is third and moves to the front, which pushes zyntrex to second place. Comparing
    // whole entries proves that the id moves along with the text.
    const LearnedSpellingChange third = learn(u"quillora"_s);
    EXPECT_EQ(third.outcome, LearnedSpellingOutcome::alreadyKnown);
    ASSERT_TRUE(third.learned);
    EXPECT_EQ(third.learned->front(), learned[2]);
    EXPECT_EQ((*third.learned)[1], learned[0]);
    EXPECT_TRUE(third.mayFailQuietly);
}

TEST_F(LearnCorrectedWordTest, CapitalAtSentenceStartKeepsTheStoredForm)
{
    const LearnedSpellingChange start = learn(u"Quillora"_s, true);
    EXPECT_EQ(start.outcome, LearnedSpellingOutcome::alreadyKnown);
    EXPECT_EQ(start.learned->front().written, u"quillora"_s);

    // Away from a sentence start the capital counts as intended, so both forms are replaced while
    // the entry keeps its id.
    const LearnedSpellingChange inside = learn(u"Quillora"_s, false);
    EXPECT_EQ(inside.outcome, LearnedSpellingOutcome::updated);
    EXPECT_EQ(inside.learned->front(), (WordEntry { learned[2].id, u"Quillora"_s, u"Quillora"_s }));

    const LearnedSpellingChange other = learn(u"KalVora"_s, true);
    EXPECT_EQ(other.outcome, LearnedSpellingOutcome::updated) << "more than the first capital changed";
    EXPECT_EQ(other.learned->front().id, learned[1].id);
}

TEST_F(LearnCorrectedWordTest, FiveHundredthIsTheLast)
{
    learned.clear();
    // Fills the list to one below the limit. The two suffix letters count in base 26, so 27 gives
    // "wordbb", and the words stay distinct while i is below 676.
    for (std::size_t i = 0; i + 1 < kLearnedSpellingLimit; ++i)
        learned.push_back(
            learnedWord(u"word"_s + QString(QChar(char16_t(u'a' + i % 26))) + QString(QChar(char16_t(u'a' + i / 26)))));
    const LearnedSpellingChange last = learn(u"Marisol"_s);
    ASSERT_EQ(last.outcome, LearnedSpellingOutcome::added);
    EXPECT_EQ(last.learned->size(), kLearnedSpellingLimit);
    learned = *last.learned;
    // A full list refuses only what would make it longer; matching or re-casing a stored word
    // keeps the count.
    EXPECT_EQ(learn(u"Quentara"_s).outcome, LearnedSpellingOutcome::notLearned);
    EXPECT_EQ(learn(u"Marisol"_s).outcome, LearnedSpellingOutcome::alreadyKnown);
    EXPECT_EQ(learn(u"marisol"_s).outcome, LearnedSpellingOutcome::updated) << "a full list still takes new forms";
}

TEST(WordsWithNewWord, RefusesASpokenFormAlreadySaved)
{
    const std::vector<WordEntry> words { { QUuid::createUuid(), u"Git Hub"_s, u"GitHub"_s } };
    const QUuid id = QUuid::createUuid();
    const std::vector<WordEntry> added = wordsWithNewWord(words, u"kal vora"_s, u"Kalvora"_s, id);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added.front(), (WordEntry { id, u"kal vora"_s, u"Kalvora"_s }));
    try {
        // Trimmed and compared without case this equals "Git Hub". The written form differs from
        // the saved one, so the spoken form alone decides.
        wordsWithNewWord(words, u" git hub\n"_s, u"Github"_s, id);
        FAIL() << "a duplicate phrase was added";
    } catch (const LibraryFailure& failure) {
        EXPECT_EQ(failure.error(), LibraryError::duplicatePhrase);
    }
}

TEST(CapitalizedVariant, OnlyTheSentenceCapital)
{
    EXPECT_TRUE(isCapitalizedVariant(u"quillora"_s, u"Quillora"_s));
    // Capitals after the first letter of the first argument do not matter, while an inner capital
    // in the second, as in "QuilLora", is refused.
    EXPECT_TRUE(isCapitalizedVariant(u"qUILLORA"_s, u"Quillora"_s));
    EXPECT_TRUE(isCapitalizedVariant(u"éclair"_s, u"Éclair"_s));
    EXPECT_FALSE(isCapitalizedVariant(u"quillora"_s, u"QuilLora"_s));
    EXPECT_FALSE(isCapitalizedVariant(u"quillora"_s, u"quillora"_s));
    EXPECT_FALSE(isCapitalizedVariant(u""_s, u"Q"_s));
}

} // namespace
