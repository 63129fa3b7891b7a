/*
 * Compares the reply with the original by exact wording and changes it only where a narrow pattern
 * fits, so an unexpected shape comes back as it was. The functions work on their own, except that
 * removing a sign-off also runs the greeting and conjunction fixes on what is left.
 */
#include "cleanup/ReplyLetterFixes.h"

#include "cleanup/EditCheck.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Regex.h"

#include <QStringList>

namespace cantomelle {

using namespace Qt::StringLiterals;

namespace {

bool isSpokenGreeting(const QString& word)
{
    return word == u"hello" || word == u"hi" || word == u"hey";
}

// The length of the run of letters at the start of the text.
qsizetype leadingLetters(QStringView text)
{
    // Counts UTF-16 code units, so a letter outside the BMP adds 2 and the result can serve as an
    // index.
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        const char32_t point = pair ? QChar::surrogateToUcs4(text[end], text[end + 1]) : text[end].unicode();
        if (!QChar::isLetter(point))
            break;
        end += pair ? 2 : 1;
    }
    return end;
}

QStringView firstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.mid(i, 1)))
            return text.left(i);
    }
    return text;
}

QStringList lowercaseWordsBetweenWhitespace(QStringView text)
{
    return text.toString().toLower().simplified().split(u' ', Qt::SkipEmptyParts);
}

const Regex& tellNamePattern()
{
    static const Regex pattern(uR"re(^(?i:(?:please\h+)?tell)\h+\p{Lu}[\p{Ll}\p{M}]+(\.)\h+I\b)re"_s);
    return pattern;
}

} // namespace

// Only the text after the last blank line is compared, and it must match exactly. A dash stays
// when the original ends in one.
QString removeInventedSignOff(const QString& original, const QString& reply)
{
    const qsizetype blankLine = reply.lastIndexOf(u"\n\n"_s);
    if (blankLine < 0)
        return reply;
    const QStringView tail = QStringView(reply).mid(blankLine + 2);
    const bool invented = tail == u"Thanks,\n[Name]" || (tail == u"—" && !original.trimmed().endsWith(u'—'));
    if (!invented)
        return reply;
    const QString fixed = restoreDroppedConjunctions(original, keepSpokenGreeting(original, reply.left(blankLine)));
    // If the shortened text fails the word check, the reply comes back with its sign-off and
    // without the other two fixes.
    return CleanupRepair::keepsOriginalWords(original, fixed, true) ? fixed : reply;
}

QString keepSpokenGreeting(const QString& original, const QString& reply)
{
    qsizetype start = 0;
    while (start < original.size() && original[start].isSpace())
        ++start;
    const QStringView spokenStart = QStringView(original).mid(start);
    const QString spoken = spokenStart.left(leadingLetters(spokenStart)).toString().toLower();
    if (!isSpokenGreeting(spoken))
        return reply;
    const qsizetype length = leadingLetters(reply);
    const QString written = reply.left(length).toLower();
    if (!isSpokenGreeting(written) || written == spoken)
        return reply;
    if (length >= reply.size() || reply[length] != u' ')
        return reply;
    const QStringView line = firstLine(reply);
    // Equal sizes mean the reply has no line break. The greeting must fill a line of its own that
    // ends in a comma, as in "Hi Sam,\n".
    if (line.size() == reply.size() || !line.endsWith(u','))
        return reply;
    // For the spoken "hey" and "Hi Sam,\n", length is 2, so "Hey" is put before " Sam,\n".
    return withFirstCharacterUppercased(spoken) + reply.mid(length);
}

QString fixTellNamePeriod(const QString& original, const QString& reply)
{
    const std::optional<RegexMatch> match = tellNamePattern().firstMatch(reply);
    if (!match)
        return reply;
    // "Tell Sarah. I" becomes "tell", "sarah", "i", and the original's first line must open with
    // these words. If the original has the full stop itself, its word is "sarah." and the reply
    // stays as it is.
    const QStringList request = lowercaseWordsBetweenWhitespace(match->captured(reply).remove(u'.'));
    const QStringList spoken = lowercaseWordsBetweenWhitespace(firstLine(original));
    if (spoken.size() < request.size() || spoken.mid(0, request.size()) != request)
        return reply;
    return QString(reply).remove(match->group(1).start, match->group(1).length);
}

} // namespace cantomelle
