/*
 * Checks learned spellings in two passes, repeats first and then each entry's own form, and throws
 * on the first broken rule.
 */
#include "store/LearnedWords.h"

#include "personalize/LearnableWords.h"
#include "runtime/Text.h"
#include "store/LibraryError.h"

#include <set>

namespace cantomelle {

void validatedLearnedWords(qint64 version, const std::vector<WordEntry>& words)
{
    if (version != 1 || words.size() > 500)
        throw LibraryFailure(LibraryError::unavailable);
    std::set<QUuid> ids;
    std::set<QString> writtenForms;
    for (const WordEntry& word : words) {
        // Trimming, lower-casing and composing come before the lookup, so " Lantern" and "lantern"
        // give one key and the second is refused.
        const QString key = word.written.trimmed().toLower().normalized(QString::NormalizationForm_C);
        if (!ids.insert(word.id).second || !writtenForms.insert(key).second)
            throw LibraryFailure(LibraryError::unavailable);
    }
    for (const WordEntry& word : words) {
        if (!textEquals(word.spoken, word.written) || !learnableWords(word.written))
            throw LibraryFailure(LibraryError::unavailable);
    }
}

} // namespace cantomelle
