/*
 * Cuts a text into words with a regular expression and reports the range of the first one missing
 * from a set of known words. The lookup allows for capitals, so listed words also pass at the
 * start of a sentence.
 */
#include "support/FakeSpellChecker.h"

#include "runtime/Regex.h"

namespace cantomelle::test {

using namespace Qt::StringLiterals;

FakeSpellChecker::FakeSpellChecker(const QStringList& moreKnownWords)
{
    addKnownWords({ u"the"_s, u"a"_s, u"and"_s, u"is"_s, u"it's"_s, u"my"_s, u"house"_s, u"hello"_s, u"there"_s,
        u"their"_s, u"data"_s, u"forge"_s, u"email"_s, u"new"_s, u"york"_s, u"Paris"_s, u"see"_s, u"now"_s, u"we"_s,
        u"use"_s, u"today"_s });
    addKnownWords(moreKnownWords);
}

void FakeSpellChecker::addKnownWords(const QStringList& words)
{
    for (const QString& word : words)
        m_known.insert(word);
}

bool FakeSpellChecker::knows(const QString& word) const
{
    if (m_known.contains(word))
        return true;
    // With "house" listed, "House" and "HOUSE" pass by their lower-case form, and "PARIS" passes
    // by way of "Paris". "paris" and "hOuse" are neither capitalised nor all capitals, so they
    // fail.
    const QString lower = word.toLower();
    const bool capitalised = word == lower.left(1).toUpper() + lower.mid(1);
    const bool capitals = word == word.toUpper();
    return (capitalised || capitals)
        && (m_known.contains(lower) || m_known.contains(lower.left(1).toUpper() + lower.mid(1)));
}

std::optional<TextRange> FakeSpellChecker::firstMisspelledRange(const QString& text, const QString& language)
{
    // Logged before the language check, so texts in other languages are recorded too.
    asked.append(text);
    if (language != u"en_US")
        return std::nullopt;
    // A word needs at least one letter or mark, so "2024" is skipped, while "it's" is taken whole.
    static const Regex words(uR"re([\p{L}\p{M}\p{N}]*[\p{L}\p{M}][\p{L}\p{M}\p{N}]*(?:['’][\p{L}\p{M}]+)*)re"_s);
    for (const RegexMatch& match : words.allMatches(text)) {
        // A curly apostrophe is looked up as the straight one the list uses; the returned range
        // still refers to the original text.
        if (!knows(match.captured(text).replace(u'’', u'\'')))
            return match.range();
    }
    return std::nullopt;
}

} // namespace cantomelle::test
