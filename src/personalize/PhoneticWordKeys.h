#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <string>
#include <vector>

// How English words sound, for telling a mishearing of a saved or corrected word from a
// different word. Pure functions, safe from any thread.
namespace cantomelle::DictionaryNearMatch {

// A list of sound symbols; every symbol is one lower-case letter or digit.
using Sound = std::u32string;

// The word folded for comparison (case and accents removed, POSIX English rules), keeping
// only its letters and numbers, as scalars.
std::u32string foldedKey(QStringView word);
QString foldedKeyText(QStringView word);

Sound sound(QStringView word);
// The sound without each "r" that closes a vowel.
Sound soft(const Sound& sound);
// The consonant skeleton: a leading vowel as "a", then the consonants other than h and w.
Sound skeleton(const Sound& sound);

// Levenshtein distance of two sequences of symbols or characters.
template <class Sequence> int editDistance(const Sequence& a, const Sequence& b)
{
    if (a.empty())
        return int(b.size());
    if (b.empty())
        return int(a.size());
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, substitution });
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The edit distance of the two words' sounds over the longer sound's length; 1.0 when
// either sound is empty.
double soundDistance(QStringView a, QStringView b);

// An upper-case character after the first and a lower-case one anywhere ("iPhone").
bool isCamelCase(QStringView word);

// The scalars of a text.
std::u32string scalars(QStringView text);

} // namespace cantomelle::DictionaryNearMatch
