/*
 * Splits text into lines, trims it, and builds a one-line preview from both.
 */
#include "store/NoteText.h"

#include "runtime/Text.h"

#include <QStringList>

namespace cantomelle {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

bool isSpaceOrTab(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

// For "a", CR LF, LF, "b" the result is "a", "" and "b": the CR LF pair is skipped as one break,
// and the second LF ends an empty line. Empty text gives one empty line.
std::vector<QString> linesOf(const QString& text)
{
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        lines.push_back(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.push_back(text.mid(start));
    return lines;
}

QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString oneLinePreview(const QString& text)
{
    const std::vector<QString> lines = linesOf(text);
    const QString joined = QStringList(lines.begin(), lines.end()).join(QLatin1Char(' ')).trimmed();
    // The cut may fall just after a space between two words, hence the second trim.
    return trimmedSpacesAndTabs(prefixGraphemes(joined, 60));
}

} // namespace cantomelle
