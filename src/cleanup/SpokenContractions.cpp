/*
 * Walks the spoken and the reply words side by side and collects a replacement wherever the reply
 * wrote out a contraction or grouped the digits of a number. The replacements are applied only
 * after both word lists have been used up together; any other difference returns the reply
 * unchanged.
 */
#include "cleanup/SpokenContractions.h"

#include "cleanup/CleanupWordSets.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <QHash>

#include <optional>
#include <vector>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

using Expansion = QStringList;

// What the model may have written for a contraction, tried in this order.
const QHash<QString, QList<Expansion>>& contractionExpansions()
{
    // Keys and expansions are lowercase because they are compared with word keys. "can't" also
    // lists "cannot", a single word, so an expansion's size can be 1.
    static const QHash<QString, QList<Expansion>> table {
        { u"it's"_s, { { u"it"_s, u"is"_s }, { u"it"_s, u"has"_s } } },
        { u"that's"_s, { { u"that"_s, u"is"_s }, { u"that"_s, u"has"_s } } },
        { u"there's"_s, { { u"there"_s, u"is"_s }, { u"there"_s, u"has"_s } } },
        { u"what's"_s, { { u"what"_s, u"is"_s }, { u"what"_s, u"has"_s } } },
        { u"i'm"_s, { { u"i"_s, u"am"_s } } },
        { u"you're"_s, { { u"you"_s, u"are"_s } } },
        { u"we're"_s, { { u"we"_s, u"are"_s } } },
        { u"they're"_s, { { u"they"_s, u"are"_s } } },
        { u"i've"_s, { { u"i"_s, u"have"_s } } },
        { u"you've"_s, { { u"you"_s, u"have"_s } } },
        { u"we've"_s, { { u"we"_s, u"have"_s } } },
        { u"they've"_s, { { u"they"_s, u"have"_s } } },
        { u"don't"_s, { { u"do"_s, u"not"_s } } },
        { u"doesn't"_s, { { u"does"_s, u"not"_s } } },
        { u"didn't"_s, { { u"did"_s, u"not"_s } } },
        { u"can't"_s, { { u"can"_s, u"not"_s }, { u"cannot"_s } } },
        { u"won't"_s, { { u"will"_s, u"not"_s } } },
        { u"isn't"_s, { { u"is"_s, u"not"_s } } },
        { u"aren't"_s, { { u"are"_s, u"not"_s } } },
        { u"wasn't"_s, { { u"was"_s, u"not"_s } } },
        { u"couldn't"_s, { { u"could"_s, u"not"_s } } },
        { u"wouldn't"_s, { { u"would"_s, u"not"_s } } },
        { u"shouldn't"_s, { { u"should"_s, u"not"_s } } },
    };
    return table;
}

struct Replacement {
    TextRange range;
    QString text;
};

// One spoken word against reply words from `first` on: how many reply words it stands
// for, and what replaces them.
struct Match {
    qsizetype replyWords = 0;
    Replacement replacement;
};

// Covers the words and everything between them. The count must be at least 1 and the words must
// exist, which callers check first.
TextRange spanOf(const CleanupRepair::Words& words, qsizetype first, qsizetype count)
{
    const qsizetype start = words[first].range.start;
    return { start, words[first + count - 1].range.end() - start };
}

// Splits at spaces and tabs only, so a line break or comma stays inside a piece: "do\nnot" is one
// piece and differs from "do", "not".
QStringList lowercasePiecesBetweenBlanks(QStringView text)
{
    QStringList pieces;
    for (QStringView piece : text.split(u' ', Qt::SkipEmptyParts)) {
        for (QStringView part : piece.split(u'\t', Qt::SkipEmptyParts))
            pieces << part.toString().toLower();
    }
    return pieces;
}

std::optional<Match> contractionMatch(
    const KeyedWordToken& spoken, const QString& reply, const CleanupRepair::Words& replyWords, qsizetype first)
{
    const auto row = contractionExpansions().constFind(spoken.key);
    if (row == contractionExpansions().cend())
        return std::nullopt;
    for (const Expansion& expansion : *row) {
        const qsizetype count = expansion.size();
        // Too few reply words are left for this expansion; reading on would pass the end of the
        // list.
        if (replyWords.size() - first < count)
            continue;
        bool keysAgree = true;
        for (qsizetype i = 0; i < count && keysAgree; ++i)
            keysAgree = replyWords[first + i].key == expansion[i];
        const TextRange span = spanOf(replyWords, first, count);
        // Words the model joined with a comma, a hyphen or a line break are no expansion.
        if (!keysAgree || lowercasePiecesBetweenBlanks(QStringView(reply).mid(span.start, span.length)) != expansion)
            continue;
        const QString& firstWritten = replyWords[first].text;
        const bool capital = isCapitalLetter(QStringView(firstWritten).left(firstGraphemeLength(firstWritten)));
        // The reply decides on a capital and the speaker on the spelling: spoken "it's" against
        // "It is" gives "It's". Without a capital in the reply the spoken text is used as it
        // stands.
        return Match { count, { span, capital ? withFirstCharacterUppercased(spoken.text) : spoken.text } };
    }
    return std::nullopt;
}

bool isLongDigitString(const QString& key)
{
    // Grouping by thousands starts at four digits, so a shorter number has no comma to lose.
    if (key.size() < 4)
        return false;
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<Match> numberMatch(
    const KeyedWordToken& spoken, const QString& reply, const CleanupRepair::Words& replyWords, qsizetype first)
{
    const qsizetype left = replyWords.size() - first;
    if (left < 2 || !isLongDigitString(spoken.key))
        return std::nullopt;
    static const Regex groupedNumber(uR"re(^[0-9]{1,3}(?:,[0-9]{3})+$)re"_s);
    // Tries longer and longer runs of reply words. If the commas split "1,250,000" into three
    // words, count 2 gives "1,250", which fits the pattern but not the spoken "1250000"; count 3
    // agrees.
    for (qsizetype count = 2; count <= std::min<qsizetype>(8, left); ++count) {
        const TextRange span = spanOf(replyWords, first, count);
        const QString written = reply.mid(span.start, span.length);
        if (groupedNumber.matches(written) && QString(written).remove(u',') == spoken.text)
            return Match { count, { span, spoken.text } };
    }
    return std::nullopt;
}

} // namespace

// Hesitation words leave the list only, not the text, so the ranges of the other words still point
// into the full text. Without this an "um" on one side would break the pairing by position.
CleanupRepair::Words keyedWordTokens(const QString& text)
{
    CleanupRepair::Words words = CleanupRepair::words(text);
    words.removeIf([](const KeyedWordToken& word) { return hesitationWords().contains(word.key); });
    return words;
}

QString keepSpokenContractionsAndNumbers(const QString& original, const QString& reply)
{
    const CleanupRepair::Words spoken = keyedWordTokens(original);
    const CleanupRepair::Words written = keyedWordTokens(reply);
    std::vector<Replacement> replacements;
    qsizetype k = 0;
    for (const KeyedWordToken& word : spoken) {
        // Spoken words are left but the reply has none, so the texts do not pair up.
        if (k == written.size())
            return reply;
        // k is the first reply word not yet accounted for. An equal key uses up one word, a match
        // as many as it stands for: after "it's" against "it is", k has moved by 2.
        if (word.key == written[k].key) {
            ++k;
            continue;
        }
        std::optional<Match> match = contractionMatch(word, reply, written, k);
        if (!match)
            match = numberMatch(word, reply, written, k);
        if (!match)
            return reply;
        replacements.push_back(match->replacement);
        k += match->replyWords;
    }
    // Reply words left over mean the reply added something, and the replacements collected so far
    // are dropped.
    if (k != written.size())
        return reply;
    QString result = reply;
    // They were collected from left to right without overlap, so applying them from the end keeps
    // the earlier ranges valid.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it)
        result.replace(it->range.start, it->range.length, it->text);
    return result;
}

} // namespace cantomelle
