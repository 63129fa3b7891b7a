/*
 * Turns words into simplified sound sequences and compares them by edit distance. A word is folded
 * to its letters and numbers, then mapped symbol by symbol to its sound; the softened form and the
 * consonant skeleton are derived from that sound, not from the spelling. The functions keep no
 * state between calls.
 */
#include "personalize/PhoneticWordKeys.h"

#include "runtime/Text.h"

namespace cantomelle::DictionaryNearMatch {

namespace {

bool isVowel(char32_t symbol)
{
    return symbol == U'a' || symbol == U'e' || symbol == U'i' || symbol == U'o' || symbol == U'u';
}

// Collects the symbols of one word and collapses repeats as they arrive, so a doubled letter
// sounds like a single one.
class SoundBuilder {
public:
    // No two neighbouring symbols are equal.
    void emit(char32_t symbol)
    {
        if (m_sound.empty() || m_sound.back() != symbol)
            m_sound.push_back(symbol);
    }

    // Moves the collected symbols out, so it is called once, after the last emit.
    Sound finish()
    {
        // A d between two vowels sounds like a t.
        for (std::size_t i = 1; i + 1 < m_sound.size(); ++i) {
            // Done at the end because it needs the following symbol and collapsed repeats:
            // "ladder" becomes "lader" and then "later", the same as "latter".
            if (m_sound[i] == U'd' && isVowel(m_sound[i - 1]) && isVowel(m_sound[i + 1]))
                m_sound[i] = U't';
        }
        return std::move(m_sound);
    }

private:
    Sound m_sound;
};

} // namespace

std::u32string scalars(QStringView text)
{
    std::u32string list;
    list.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid surrogate pair becomes one scalar. An unpaired surrogate is kept as its own
        // value instead of being dropped.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            list.push_back(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else
            list.push_back(text[i].unicode());
    }
    return list;
}

// A word without letters or numbers gives an empty key, which callers must expect.
std::u32string foldedKey(QStringView word)
{
    std::u32string key;
    for (char32_t c : scalars(foldCaseAndDiacritics(word.toString()))) {
        if (QChar::isLetterOrNumber(c))
            key.push_back(c);
    }
    return key;
}

QString foldedKeyText(QStringView word)
{
    const std::u32string key = foldedKey(word);
    return QString::fromUcs4(key.data(), qsizetype(key.size()));
}

// Works on the folded key, so case, accents and punctuation make no difference. "Physics" becomes
// "fisiks": ph gives f, y gives i, and the c before s gives k.
Sound sound(QStringView word)
{
    const std::u32string folded = foldedKey(word);
    SoundBuilder out;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const char32_t c = folded[i];
        const char32_t next = i + 1 < folded.size() ? folded[i + 1] : 0;
        switch (c) {
        case U'x':
            out.emit(U'k');
            out.emit(U's');
            break;
        case U'q':
            out.emit(U'k');
            break;
        case U'z':
            out.emit(U's');
            break;
        case U'y':
            out.emit(U'i');
            break;
        case U'c':
            if (next == U'k') {
                out.emit(U'k');
                // Skips the k, which belongs to the same sound.
                ++i;
            } else
                out.emit(next == U'e' || next == U'i' || next == U'y' ? U's' : U'k');
            break;
        case U'p':
            if (next == U'h') {
                out.emit(U'f');
                ++i;
            } else
                out.emit(U'p');
            break;
        default:
            out.emit(c);
        }
    }
    return out.finish();
}

Sound soft(const Sound& sound)
{
    Sound result;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        // An "r" after a vowel is dropped unless another vowel follows: "forge" becomes "foge" and
        // "motor" becomes "moto", but the "r" in "veri" stays.
        const bool closesVowel
            = sound[i] == U'r' && i > 0 && isVowel(sound[i - 1]) && (i + 1 == sound.size() || !isVowel(sound[i + 1]));
        if (!closesVowel)
            result.push_back(sound[i]);
    }
    return result;
}

Sound skeleton(const Sound& sound)
{
    Sound result;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const char32_t symbol = sound[i];
        if (isVowel(symbol)) {
            // Leading vowels all become "a", so a misheard first vowel does not change the
            // skeleton; later vowels are left out.
            if (i == 0)
                result.push_back(U'a');
        } else if ((symbol == U'h' || symbol == U'w') && i > 0) {
            // The result stays free of equal neighbours even where a dropped vowel stood between
            // two consonants: "banana" gives "bn".
            continue;
        } else if (result.empty() || result.back() != symbol) {
            result.push_back(symbol);
        }
    }
    return result;
}

double soundDistance(QStringView a, QStringView b)
{
    const Sound sa = sound(a);
    const Sound sb = sound(b);
    // Avoids dividing by zero and keeps two words without any sound from counting as equal.
    if (sa.empty() || sb.empty())
        return 1.0;
    return double(editDistance(sa, sb)) / double(std::max(sa.size(), sb.size()));
}

bool isCamelCase(QStringView word)
{
    const std::vector<QStringView> list = characters(word);
    if (list.size() < 2)
        return false;
    bool upperAfterFirst = false;
    bool lower = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        upperAfterFirst = upperAfterFirst || (i > 0 && isUpperCaseCharacter(list[i]));
        lower = lower || isLowerCaseCharacter(list[i]);
    }
    // Both are needed: "USB" has no lower-case character and "Word" no capital after the first, so
    // neither counts.
    return upperAfterFirst && lower;
}

} // namespace cantomelle::DictionaryNearMatch
