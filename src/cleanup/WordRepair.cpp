#include "cleanup/WordRepair.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/CleanupRepairSentences.h"
#include "cleanup/CleanupWordSets.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/TextRanges.h"
#include "runtime/Text.h"

namespace cantomelle::CleanupRepair {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaximumBytes = 5000;
constexpr int kMaximumDiscourseRepairs = 50;

// A full stop followed by at least one space or tab and nothing else.
bool isFullStopThenBlanks(QStringView gap)
{
    return gap.size() >= 2 && gap.front() == u'.' && isSpacesAndTabs(gap.mid(1));
}

// Touching at an end counts.
bool touchesAny(TextRange range, const std::vector<TextRange>& spans)
{
    for (const TextRange& span : spans) {
        if (span.start <= range.end() && span.end() >= range.start)
            return true;
    }
    return false;
}

} // namespace

SpokenWords::SpokenWords(const QString& spokenTranscript) : m_said(words(spokenTranscript)) {}

std::optional<QString> SpokenWords::spokenText(qsizetype index, const Words& edited)
{
    QStringList keys;
    keys.reserve(edited.size());
    for (const Word& word : edited)
        keys << word.key;
    if (!m_aligned || keys != m_keys) {
        QStringList saidKeys;
        saidKeys.reserve(m_said.size());
        for (const Word& word : m_said)
            saidKeys << word.key;
        m_atPosition.clear();
        for (const auto& [editedIndex, saidIndex] : alignKeys(keys, saidKeys))
            m_atPosition.insert(editedIndex, m_said[saidIndex].text);
        m_keys = keys;
        m_aligned = true;
        ++m_alignments;
    }
    const auto found = m_atPosition.constFind(index);
    return found == m_atPosition.cend() ? std::nullopt : std::optional<QString>(*found);
}

RepairedWords repairWords(const QString& text, CleanupStyle style, const QString& spokenTranscript)
{
    if (style == CleanupStyle::unchanged || utf8Length(text) > kMaximumBytes)
        return {text, 0};
    QString repaired = repairGreetingPeriod(text, style);
    SpokenWords spoken(spokenTranscript);
    qsizetype start = 0;
    for (int call = 0; call < kMaximumDiscourseRepairs; ++call) {
        const auto step = repairDiscoursePeriod(repaired, start, spoken);
        if (!step)
            break;
        repaired = step->first;
        start = step->second + 1;
    }
    return {repaired, spoken.alignments()};
}

QString repairGreetingPeriod(const QString& text, CleanupStyle style)
{
    const auto match = greetingPeriodPattern().firstMatch(text);
    if (!match)
        return text;
    const QString greeting = match->captured(text, 1);
    const QString separator = match->captured(text, 2);
    const QString rest = text.mid(match->range().end());

    if (containsLineBreak(separator))
        return style == CleanupStyle::email ? greeting + u",\n\n"_s + rest : greeting + u',' + separator + rest;
    if (style == CleanupStyle::email)
        return containsLineBreak(text) ? greeting + u",\n\n"_s + rest : text;

    const Words restWords = words(rest);
    if (restWords.isEmpty() || restWords.front().range.start != 0)
        return text;
    const Word& first = restWords.front();
    const std::optional<QString> follower =
        repairedFollower(first, adjacentWord(restWords, 0, 1, rest), isInNameRun(restWords, 0, rest), {});
    if (!follower)
        return text;
    // A name follows the greeting.
    if (containsCapitalLetter(*follower) && !isPronounI(first))
        return text;
    return greeting + u", "_s + *follower + rest.mid(first.range.end());
}

std::optional<std::pair<QString, qsizetype>> repairDiscoursePeriod(const QString& text, qsizetype start,
                                                                   SpokenWords& spoken)
{
    const Words all = words(text);
    if (all.size() < 2)
        return std::nullopt;
    const std::vector<TextRange> spans = protectedSpans(text);
    for (qsizetype i = std::max<qsizetype>(start, 0); i + 1 < all.size(); ++i) {
        const Word& word = all[i];
        if (!discourseWords().contains(word.key))
            continue;
        const QStringView before = i > 0 ? gapBetween(text, all[i - 1], word) : QStringView(text).first(word.range.start);
        const bool opensSentence = i > 0 ? gapEndsSentence(before) : isSpacesAndTabs(before);
        if (!opensSentence || before.contains(u'?'))
            continue;
        const Word& follower = all[i + 1];
        const TextRange gapAfter{word.range.end(), follower.range.start - word.range.end()};
        if (!isFullStopThenBlanks(gapBetween(text, word, follower)))
            continue;
        const TextRange joined{word.range.start, follower.range.end() - word.range.start};
        if (intersectsAny(joined, spans) || touchesAny(gapAfter, spans))
            continue;
        const std::optional<QString> repaired =
            repairedFollower(follower, adjacentWord(all, i + 1, 1, text), isInNameRun(all, i + 1, text),
                             [&spoken, &all, i] { return spoken.spokenText(i + 1, all); });
        if (!repaired)
            continue;
        QString result = text;
        result.replace(follower.range.start, follower.range.length, *repaired);
        const bool plainJoin = word.key == u"and" || word.key == u"but";
        result.replace(gapAfter.start, gapAfter.length, plainJoin ? u" "_s : u", "_s);
        return std::pair{result, i};
    }
    return std::nullopt;
}

std::optional<QString> repairedFollower(const Word& word, const std::optional<Word>& next, bool inRun,
                                        const SpokenLookup& lookup)
{
    if (word.text == u"A" && next) {
        // A title such as "A Tale" keeps its capital.
        if (isCapitalizedName(*next))
            return word.text;
        if (lookup && lookup() == u"a"_s)
            return u"a"_s;
        return std::nullopt;
    }
    if (!isCapitalized(word.text) || isPronounI(word))
        return word.text;
    const bool properNext = next && isCapitalizedName(*next);
    if (functionWords().contains(word.key)) {
        if ((isArticle(word) && properNext) || (nameLinkWords().contains(word.key) && inRun))
            return word.text;
        return withFirstCharacterLowercased(word.text);
    }
    if (!commonSentenceStarters().contains(word.key)) {
        // A possible name: the speaker's own casing decides, when it is known.
        const std::optional<QString> said = lookup ? lookup() : std::nullopt;
        if (said && !containsCapitalLetter(*said))
            return withFirstCharacterLowercased(word.text);
        return word.text;
    }
    return properNext ? word.text : withFirstCharacterLowercased(word.text);
}

} // namespace cantomelle::CleanupRepair
