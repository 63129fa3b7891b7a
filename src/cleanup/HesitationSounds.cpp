#include "cleanup/HesitationSounds.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/TextRanges.h"
#include "runtime/Text.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

const Regex& hesitationSoundPattern()
{
    static const Regex pattern(
        uR"re((?<![\p{L}\p{N}_/@.-])(?:[Uu]m+|[Uu]h+m*|[Ee]rm)(?![\p{L}\p{N}_/@-])[,;:]?[ \t]*)re"_s);
    return pattern;
}

const Regex& hesitationProtectedPattern()
{
    static const Regex pattern(
        uR"re(https?://\S+|www\.\S+|\S+@\S+|`[^`]*`|"[^"]*"|“[^”]*”|(?<!\p{L})'[^']*'(?!\p{L}))re"_s);
    return pattern;
}

// Marks that a text loses at its start once a leading sound is gone.
bool isLeadingMark(QChar c)
{
    return QStringView(u".,;:!?").contains(c);
}

// Punctuation that takes no blank before it.
bool isClosingPunctuation(QChar c)
{
    return QStringView(u".,;:!?)]}").contains(c);
}

// The stretches to delete: touching sounds form one run, and a run followed by
// punctuation takes the blanks before it too, so that no space is left before the mark.
std::vector<TextRange> deletionRuns(QStringView text, const std::vector<TextRange>& sounds)
{
    std::vector<TextRange> runs;
    for (const TextRange& sound : sounds) {
        if (!runs.empty() && runs.back().end() == sound.start)
            runs.back().length += sound.length;
        else
            runs.push_back(sound);
    }
    qsizetype previousEnd = 0;
    for (TextRange& run : runs) {
        if (run.end() < text.size() && isClosingPunctuation(text[run.end()])) {
            while (run.start > previousEnd && (text[run.start - 1] == u' ' || text[run.start - 1] == u'\t')) {
                --run.start;
                ++run.length;
            }
        }
        previousEnd = run.end();
    }
    return runs;
}

QString withoutLeadingPunctuationAndSpaces(QString text)
{
    while (!text.isEmpty() && firstGraphemeLength(text) == 1 && (isLeadingMark(text[0]) || text[0] == u' '))
        text.remove(0, 1);
    return text;
}

} // namespace

QString removeHesitationSounds(const QString& text)
{
    std::vector<TextRange> spans;
    appendMatchRanges(hesitationProtectedPattern(), text, spans);
    std::vector<TextRange> sounds;
    for (const RegexMatch& match : hesitationSoundPattern().allMatches(text)) {
        if (!intersectsAny(match.range(), spans))
            sounds.push_back(match.range());
    }
    if (sounds.empty())
        return text;

    QString result = text;
    const std::vector<TextRange> runs = deletionRuns(text, sounds);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        result.remove(run->start, run->length);
    result = result.trimmed();

    if (sounds.front().start == 0) {
        result = withoutLeadingPunctuationAndSpaces(result);
        if (!startsWithEmailAddress(result))
            result = withFirstCharacterUppercased(result);
    }
    static const Regex commaBeforeEndMark(uR"re(,\s*([.!?]))re"_s);
    return commaBeforeEndMark.replaceAll(result, u"$1"_s);
}

QString removeHesitationsInFragment(const QString& text)
{
    // Behind a placeholder word the sound is never at the start, so the pass neither strips
    // leading punctuation nor capitalises. The placeholder may lose its space when a sound
    // before punctuation went with the blanks in front of it.
    const QString placed = removeHesitationSounds(u"x "_s + text);
    const bool placeholderKept =
        placed.startsWith(u'x') && (placed.size() == 1 || placed[1] == u' ' || isClosingPunctuation(placed[1]));
    if (!placeholderKept)
        return removeHesitationSounds(text);
    QString fragment = placed.mid(1).trimmed();

    static const Regex startsWithSound(uR"re(^\s*(?:[Uu]m+|[Uu]h+m*|[Ee]rm)(?![\p{L}\p{N}_/@-]))re"_s);
    if (startsWithSound.matches(text)) {
        static const Regex leadingPunctuation(uR"re(^[.,;:!?]+(?:\s+|$))re"_s);
        while (const auto match = leadingPunctuation.firstMatch(fragment))
            fragment.remove(match->range().start, match->range().length);
    }
    return fragment;
}

} // namespace cantomelle
