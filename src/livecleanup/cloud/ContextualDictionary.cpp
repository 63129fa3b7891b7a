/*
 * Checks the user's words against the count and byte limits and turns them into the JSON array a
 * cloud edit carries. `validated` stops at the first broken rule and then yields no dictionary at
 * all, so a list is never shortened to fit.
 */
#include "livecleanup/cloud/ContextualDictionary.h"

#include "runtime/Text.h"

namespace cantomelle {

namespace {

using Kind = ContextualDictionary::ValidationError::Kind;

bool isUsableForm(const QString& form)
{
    return !form.trimmed().isEmpty() && utf8Length(form) <= ContextualDictionary::maxFormBytes
        && !form.contains(QChar(u'\0'));
}

} // namespace

Result<ContextualDictionary, ContextualDictionary::ValidationError> ContextualDictionary::validated(
    const std::vector<WordEntry>& words)
{
    if (qsizetype(words.size()) > maxEntries)
        return failure(ValidationError { Kind::tooManyEntries });
    ContextualDictionary dictionary;
    qsizetype total = 0;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const WordEntry& word = words[index];
        for (const QString* form : { &word.spoken, &word.written }) {
            // An unusable form is reported with its word's position before the running total is
            // looked at.
            if (!isUsableForm(*form))
                return failure(ValidationError { Kind::invalidEntry, int(index) });
            total += utf8Length(*form);
        }
        // Checked once per word, after both forms. 32 words with two 256-byte forms reach exactly
        // 16,384 and pass; one more word gives `tooLarge`.
        if (total > maxTotalBytes)
            return failure(ValidationError { Kind::tooLarge });
        dictionary.entries.push_back({ word.spoken, word.written });
    }
    return dictionary;
}

const ContextualDictionary& ContextualDictionary::empty()
{
    static const ContextualDictionary none;
    return none;
}

Json ContextualDictionary::toJson() const
{
    // Starting from an explicit array makes an empty dictionary travel as an empty array.
    Json array = Json::array();
    for (const Entry& entry : entries)
        array.push_back(Json { { "alias", entry.alias.toStdString() }, { "preferred", entry.preferred.toStdString() } });
    return array;
}

} // namespace cantomelle
