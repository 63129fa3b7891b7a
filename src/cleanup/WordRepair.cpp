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

// One discourse repair: the discourse word, its follower's new form and the joint that
// takes the place of the full stop and blanks between them.
struct DiscourseRepair {
    qsizetype index = 0;
    QString follower;
    QString joint;
};

// `spans` holds the text's protected spans once they were needed.
std::optional<DiscourseRepair> findDiscourseRepair(const QString& text, const Words& all, qsizetype start,
                                                   SpokenWords& spoken, std::optional<std::vector<TextRange>>& spans)
{
    if (all.size() < 2)
        return std::nullopt;
    for (qsizetype i = std::max<qsizetype>(start, 0); i + 1 < all.size(); ++i) {
        const Word& word = all[i];
        if (!discourseWords().contains(word.key))
            continue;
        const QStringView before = i > 0 ? gapBetween(text, all[i - 1], word) : QStringView(text).first(word.range.start);
        const bool opensSentence = i > 0 ? gapEndsSentence(before) : isSpacesAndTabs(before);
        if (!opensSentence || before.contains(u'?'))
            continue;
        const Word& follower = all[i + 1];
        if (!isFullStopThenBlanks(gapBetween(text, word, follower)))
            continue;
        const TextRange joined{word.range.start, follower.range.end() - word.range.start};
        const TextRange gapAfter{word.range.end(), follower.range.start - word.range.end()};
        if (!spans)
            spans = protectedSpans(text);
        if (intersectsAny(joined, *spans) || touchesAny(gapAfter, *spans))
            continue;
        const std::optional<QString> repaired =
            repairedFollower(follower, adjacentWord(all, i + 1, 1, text), isInNameRun(all, i + 1, text),
                             [&spoken, &all, i] { return spoken.spokenText(i + 1, all); });
        if (!repaired)
            continue;
        const bool plainJoin = word.key == u"and" || word.key == u"but";
        return DiscourseRepair{i, *repaired, plainJoin ? u" "_s : u", "_s};
    }
    return std::nullopt;
}

QString applied(const QString& text, const Words& all, const DiscourseRepair& repair)
{
    const Word& word = all[repair.index];
    const Word& follower = all[repair.index + 1];
    QString result = text;
    result.replace(follower.range.start, follower.range.length, repair.follower);
    result.replace(word.range.end(), follower.range.start - word.range.end(), repair.joint);
    return result;
}

// A repair changes the text only from the discourse word's end to its follower's end.
// Everything after moves by the same shift; the follower by the joint's alone.
struct RepairShift {
    qsizetype joint = 0;
    qsizetype total = 0;
    qsizetype end = 0; // the follower's end before the repair
};

RepairShift shiftOf(const Words& all, const DiscourseRepair& repair)
{
    const Word& word = all[repair.index];
    const Word& follower = all[repair.index + 1];
    const qsizetype joint = repair.joint.size() - (follower.range.start - word.range.end());
    return {joint, joint + repair.follower.size() - follower.range.length, follower.range.end()};
}

// The words of the repaired text without scanning it again. The joint ends in a space and
// the text around the follower is unchanged, so the words stay as they were, shifted,
// as long as the new follower is one whole word by itself.
std::optional<Words> wordsAfter(const Words& all, const DiscourseRepair& repair, const RepairShift& shift)
{
    const Words follower = words(repair.follower);
    if (follower.size() != 1 || follower.front().range.length != repair.follower.size())
        return std::nullopt;
    Words result = all;
    Word& moved = result[repair.index + 1];
    moved = Word{{moved.range.start + shift.joint, repair.follower.size()}, repair.follower, follower.front().key};
    for (qsizetype k = repair.index + 2; k < result.size(); ++k)
        result[k].range.start += shift.total;
    return result;
}

// No span touches the changed stretch, and no protected-span pattern can begin, end or
// tell apart what changed there (a full stop, blanks, the case of one letter), so the
// spans after it only move.
void shiftSpans(std::vector<TextRange>& spans, const RepairShift& shift)
{
    for (TextRange& span : spans) {
        if (span.start >= shift.end)
            span.start += shift.total;
    }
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
    // Each step rescans from its start index; words and spans are carried over.
    Words current = words(repaired);
    std::optional<std::vector<TextRange>> spans;
    SpokenWords spoken(spokenTranscript);
    qsizetype start = 0;
    for (int call = 0; call < kMaximumDiscourseRepairs; ++call) {
        const std::optional<DiscourseRepair> repair = findDiscourseRepair(repaired, current, start, spoken, spans);
        if (!repair)
            break;
        const RepairShift shift = shiftOf(current, *repair);
        repaired = applied(repaired, current, *repair);
        std::optional<Words> shifted = wordsAfter(current, *repair, shift);
        current = shifted ? std::move(*shifted) : words(repaired);
        if (spans)
            shiftSpans(*spans, shift);
        start = repair->index + 1;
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
    std::optional<std::vector<TextRange>> spans;
    const std::optional<DiscourseRepair> repair = findDiscourseRepair(text, all, start, spoken, spans);
    if (!repair)
        return std::nullopt;
    return std::pair{applied(text, all, *repair), repair->index};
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
