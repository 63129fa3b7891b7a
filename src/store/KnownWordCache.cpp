/*
 * Answers from the kept words and asks the spell checker only for a new one.
 */
#include "store/KnownWordCache.h"

#include "platform/SpellChecker.h"

namespace cantomelle {

bool KnownWordCache::isKnownWord(const QString& word)
{
    if (const auto found = m_answers.constFind(word); found != m_answers.constEnd())
        return *found;
    // Clearing before the insert holds the size to 8192.
    if (m_answers.size() >= kCapacity)
        m_answers.clear();
    const bool known = !isMisspelled(m_checker, word, QStringLiteral("en_US"));
    m_answers.insert(word, known);
    return known;
}

} // namespace cantomelle
