/*
 * Converts IPA to phones by walking the text from left to right. At each position an ignored mark
 * is skipped; otherwise the first table entry that the remaining text begins with supplies the
 * phones. The table's order therefore decides between overlapping symbols, and a single unmatched
 * character rejects the whole word.
 */
#include "platform/linux/IpaPhones.h"

#include <array>
#include <utility>

namespace cantomelle {

namespace {

struct Symbol {
    const char16_t* ipa;
    // One or more phones separated by spaces, as a syllabic consonant needs two.
    const char* phones;
};

// Longest first where one symbol begins another ("dʒ" before "d", "ɑː" before "ɑ").
constexpr std::array kSymbols {
    Symbol { u"l\u0329", "AH L" },
    Symbol { u"n\u0329", "AH N" },
    Symbol { u"m\u0329", "AH M" },
    Symbol { u"dʒ", "JH" },
    Symbol { u"tʃ", "CH" },
    Symbol { u"aɪ", "AY" },
    Symbol { u"aʊ", "AW" },
    Symbol { u"ɔɪ", "OY" },
    Symbol { u"eɪ", "EY" },
    Symbol { u"oʊ", "OW" },
    Symbol { u"uː", "UW" },
    Symbol { u"iː", "IY" },
    Symbol { u"ɑː", "AA" },
    Symbol { u"ɔː", "AO" },
    Symbol { u"oː", "AO" },
    Symbol { u"ɜː", "ER" },
    Symbol { u"b", "B" },
    Symbol { u"d", "D" },
    Symbol { u"f", "F" },
    Symbol { u"ɡ", "G" },
    Symbol { u"g", "G" },
    Symbol { u"h", "HH" },
    Symbol { u"j", "Y" },
    Symbol { u"k", "K" },
    Symbol { u"l", "L" },
    Symbol { u"m", "M" },
    Symbol { u"n", "N" },
    Symbol { u"ŋ", "NG" },
    Symbol { u"p", "P" },
    Symbol { u"ɹ", "R" },
    Symbol { u"s", "S" },
    Symbol { u"ʃ", "SH" },
    Symbol { u"t", "T" },
    Symbol { u"ɾ", "T" },
    Symbol { u"θ", "TH" },
    Symbol { u"ð", "DH" },
    Symbol { u"v", "V" },
    Symbol { u"w", "W" },
    Symbol { u"z", "Z" },
    Symbol { u"ʒ", "ZH" },
    Symbol { u"æ", "AE" },
    Symbol { u"ɑ", "AA" },
    Symbol { u"ə", "AH" },
    Symbol { u"ʌ", "AH" },
    Symbol { u"ɐ", "AH" },
    Symbol { u"ɚ", "ER" },
    Symbol { u"ɛ", "EH" },
    Symbol { u"ɪ", "IH" },
    Symbol { u"ᵻ", "IH" },
    Symbol { u"i", "IY" },
    Symbol { u"ɔ", "AO" },
    Symbol { u"ʊ", "UH" },
};

// Marks that carry stress, length, syllable breaks or a glottal stop, and the spaces between
// the words of a number read out.
bool isIgnored(QChar c)
{
    switch (c.unicode()) {
    case u'ˈ':
    case u'ˌ':
    // Reached only when no table entry took the length mark: "iː" is matched whole, while in "æː"
    // the mark is left over and dropped.
    case u'ː':
    case u'ˑ':
    case u'.':
    case u'ʔ':
    case u'-':
    case u' ':
        return true;
    default:
        return false;
    }
}

} // namespace

// For example, "kjˈuːbɚnˌiːts" becomes K Y UW B ER N IY T S.
std::optional<QStringList> phonesFromIpa(const QString& ipa)
{
    QStringList phones;
    const QStringView text(ipa);
    qsizetype at = 0;
    while (at < text.size()) {
        if (isIgnored(text[at])) {
            ++at;
            continue;
        }
        const Symbol* found = nullptr;
        for (const Symbol& symbol : kSymbols) {
            if (text.mid(at).startsWith(QStringView(symbol.ipa))) {
                found = &symbol;
                break;
            }
        }
        if (!found)
            return std::nullopt;
        at += QStringView(found->ipa).size();
        // A doubled consonant across a syllable break ("ɑːɹɹˈɛf") is one sound.
        for (const QString& phone : QString::fromLatin1(found->phones).split(QLatin1Char(' '))) {
            // Ignored marks add no phone, so repeats on either side of one still meet here:
            // "ɑːɹɹˈɛf" gives AA R EH F. The test is on phones, not symbols, so "tɾ" also gives a
            // single T.
            if (phones.isEmpty() || phones.back() != phone)
                phones.push_back(phone);
        }
    }
    // Empty text, or marks alone, gives nullopt, so a returned list has at least one phone.
    if (phones.isEmpty())
        return std::nullopt;
    return phones;
}

} // namespace cantomelle
