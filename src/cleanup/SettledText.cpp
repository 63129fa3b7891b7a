/*
 * Splits the trimmed text into its last character and the rest, and swaps that character for the
 * new end mark only if it is a single sentence end.
 */
#include "cleanup/SettledText.h"

#include "cleanup/Abbreviations.h"
#include "runtime/Text.h"

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

bool isEndMark(QStringView character)
{
    return character == u"." || character == u"?" || character == u"!";
}

QStringView lastCharacter(QStringView text)
{
    return text.last(lastGraphemeLength(text));
}

} // namespace

CleanupOutcome splitSettledText(const CleanupOutcome& outcome, const QString& endMark)
{
    const QString trimmed = outcome.text.trimmed();
    const QStringView last = lastCharacter(trimmed);
    const QStringView before = QStringView(trimmed).chopped(last.size());
    // "Wait..." fails because another mark precedes the last one, a lone "?" because nothing
    // precedes it, and a period after an abbreviation because it may not end the sentence.
    const bool settled = !before.isEmpty() && isEndMark(last) && !isEndMark(lastCharacter(before))
        && !(last == u"." && wordBeforeIsAbbreviation(before));
    if (settled)
        return {before.toString() + endMark, outcome.state, outcome.milliseconds, std::nullopt, std::nullopt};
    return {outcome.text, u"unsettled"_s, outcome.milliseconds, std::nullopt, std::nullopt};
}

} // namespace cantomelle
