/*
 * Works out how a corrected word changes the learned spellings, and adds new words to the
 * dictionary list. Nothing is stored here: the functions return a new list and leave those passed
 * in untouched. The newest or last used entry goes to the front, and a change without a list means
 * there is nothing to save.
 */
#include "store/LearnedSpellingLearning.h"

#include "personalize/LearnableWords.h"
#include "runtime/Text.h"
#include "store/LibraryError.h"

#include <algorithm>

namespace cantomelle {

// Composed form comes first, so that an accented letter gives the same key whether entered as one
// code point or as letter plus accent.
QString learnedSpellingKey(const QString& word)
{
    return word.normalized(QString::NormalizationForm_C).trimmed().toLower();
}

bool isDictionaryMatch(const WordEntry& entry, const QString& key)
{
    return learnedSpellingKey(entry.spoken) == key || learnedSpellingKey(entry.written) == key;
}

// Two cases count: only the first letter was raised, as from iPhone to IPhone, or the new form has
// its single capital at the front and otherwise differs only in case, as from iPhone to Iphone.
bool isCapitalizedVariant(const QString& existing, const QString& newForm)
{
    const std::vector<QStringView> existingCharacters = characters(existing);
    const std::vector<QStringView> newCharacters = characters(newForm);
    if (existingCharacters.empty() || newCharacters.empty())
        return false;
    const QStringView first = existingCharacters.front();
    if (isLowerCaseCharacter(first) && first.at(0).isLetter()
        && newForm == first.toString().toUpper() + existing.mid(first.size()))
        return true;
    if (!isUpperCaseCharacter(newCharacters.front()))
        return false;
    for (std::size_t i = 1; i < newCharacters.size(); ++i) {
        if (isUpperCaseCharacter(newCharacters[i]))
            return false;
    }
    return existing.toLower() == newForm.toLower();
}

LearnedSpellingChange learnCorrectedWord(const QString& word, bool atSentenceStart, const std::vector<WordEntry>& words,
    const std::vector<WordEntry>& learned, const QUuid& newId)
{
    if (!learnableWords(word))
        return {};
    const QString corrected = word.normalized(QString::NormalizationForm_C).trimmed();
    const QString key = corrected.toLower();
    // The dictionary is asked before the learned list, so a word in both is left alone.
    if (std::any_of(words.begin(), words.end(), [&](const WordEntry& entry) { return isDictionaryMatch(entry, key); }))
        return { LearnedSpellingOutcome::alreadyKnown, std::nullopt, false };

    const auto found = std::find_if(
        learned.begin(), learned.end(), [&](const WordEntry& entry) { return isDictionaryMatch(entry, key); });
    if (found == learned.end()) {
        // The limit stops new entries only; a word already learned can still be updated or moved.
        if (learned.size() >= kLearnedSpellingLimit)
            return {};
        std::vector<WordEntry> list { WordEntry { newId, corrected, corrected } };
        list.insert(list.end(), learned.begin(), learned.end());
        return { LearnedSpellingOutcome::added, std::move(list), false };
    }

    const bool wasFirst = found == learned.begin();
    const QString stored = found->written.normalized(QString::NormalizationForm_C);
    // At a sentence start the capital may come from the position alone, so a stored hello is not
    // replaced by Hello there; elsewhere it is.
    const bool unchanged = stored == corrected || (atSentenceStart && isCapitalizedVariant(found->written, corrected));
    WordEntry entry = unchanged ? *found : WordEntry { found->id, corrected, corrected };
    std::vector<WordEntry> list { entry };
    for (auto it = learned.begin(); it != learned.end(); ++it) {
        if (it != found)
            list.push_back(*it);
    }
    if (!unchanged)
        return { LearnedSpellingOutcome::updated, std::move(list), false };
    // Already in front and unchanged, so there is no list to save.
    if (wasFirst)
        return { LearnedSpellingOutcome::alreadyKnown, std::nullopt, false };
    // The flag tells that only the order changed.
    return { LearnedSpellingOutcome::alreadyKnown, std::move(list), true };
}

std::vector<WordEntry> wordsWithNewWord(
    const std::vector<WordEntry>& words, const QString& spoken, const QString& written, const QUuid& newId)
{
    // Only the spoken form must be unique, ignoring case and outer spaces; the entry itself is
    // stored as given.
    const QString key = spoken.trimmed().toLower();
    if (std::any_of(
            words.begin(), words.end(), [&](const WordEntry& word) { return word.spoken.trimmed().toLower() == key; }))
        throw LibraryFailure(LibraryError::duplicatePhrase);
    std::vector<WordEntry> list { WordEntry { newId, spoken, written } };
    list.insert(list.end(), words.begin(), words.end());
    return list;
}

} // namespace cantomelle
