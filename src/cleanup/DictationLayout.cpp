/*
 * Lays out a dictated e-mail by cutting pieces off one working string: first the greeting from the
 * front, then the closing block, until only the body is left. The pieces are then joined with
 * blank lines. The helpers that take a piece change their argument only when their pattern
 * matches, so an e-mail without a greeting or sign-off passes through as body. Paragraph cues and
 * the comma after a greeting line can also be handled separately.
 */
#include "cleanup/DictationLayout.h"

#include "cleanup/LayoutPatterns.h"
#include "cleanup/TextCharacters.h"
#include "runtime/Text.h"

#include <QStringView>

namespace cantomelle {

namespace {

const QString paragraphBreak = QStringLiteral("\n\n");

// Letter tests look at a character's first scalar, as for "é" written with a combining accent.
char32_t firstScalarOfFirstCharacter(QStringView text)
{
    const QStringView character = text.left(firstGraphemeLength(text));
    // The 0 for an empty text is neither lower nor upper case, so callers need no test for
    // emptiness.
    return character.isEmpty() ? 0 : character.toUcs4().first();
}

// Counts runs without white space, so a free-standing mark counts too: "Hi - team" is 3.
qsizetype wordCount(QStringView text)
{
    qsizetype count = 0;
    bool inWord = false;
    for (QChar c : text) {
        if (c.isSpace())
            inWord = false;
        else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

// The greeting word and addressee as spoken, the first body letter raised unless the body
// begins like "iPhone". Returns the greeting line and leaves the rest in `text`.
std::optional<QString> takeGreeting(QString& text)
{
    const auto match = emailGreetingPattern().firstMatch(text);
    if (!match)
        return std::nullopt;
    const QString line = match->captured(text, 1) + QLatin1Char(' ') + match->captured(text, 2) + QLatin1Char(',');
    text = text.mid(match->range().end());
    // Two characters decide: "thanks for" has a small second letter and becomes "Thanks for",
    // while "iPhone" has a capital there and stays as it is.
    if (QChar::isLower(firstScalarOfFirstCharacter(text))) {
        const QStringView afterFirst = QStringView(text).mid(firstGraphemeLength(text));
        if (!QChar::isUpper(firstScalarOfFirstCharacter(afterFirst)))
            text = withFirstCharacterUppercased(text);
    }
    return line;
}

QString trimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Thanks line, sign-off with its punctuation, name and company, one per line. Removes the
// block, and the blanks before it, from the end of `text`.
std::optional<QString> takeClosing(QString& text)
{
    const auto signOff = emailSignOffPattern().firstMatch(text);
    if (!signOff)
        return std::nullopt;
    // The sign-off's groups are read from the string it was matched in, and text is shortened
    // before the last of them is read.
    const QString original = text;
    QString phrase = signOff->captured(original, 1);
    const QString punctuation = signOff->captured(original, 2);
    QStringList lines;
    text = trimmedEnd(text.left(signOff->range().start));
    // Searched after the sign-off is cut away, so this match's captures belong to the shortened
    // text and must be read before the next cut.
    if (const auto thanks = emailThanksPattern().firstMatch(text)) {
        lines << thanks->captured(text, 1) + QLatin1Char(',');
        text = text.left(thanks->range().start);
    }
    if (QChar::isLower(firstScalarOfFirstCharacter(phrase)))
        phrase = withFirstCharacterUppercased(phrase);
    // Spoken punctuation is kept; without it a comma is added, so a bare "best" becomes "Best,".
    lines << phrase + (punctuation.isEmpty() ? QStringLiteral(",") : punctuation);
    // Name and company are each optional; an empty one adds no blank line to the block.
    for (std::size_t group : {std::size_t(3), std::size_t(4)}) {
        const QString part = signOff->captured(original, group);
        if (!part.isEmpty())
            lines << part;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::optional<QStringList> firstMatchCaptures(const Regex& pattern, const QString& text)
{
    const auto match = pattern.firstMatch(text);
    if (!match)
        return std::nullopt;
    QStringList captures;
    for (std::size_t i = 0; i < match->groups.size(); ++i)
        captures << match->captured(text, i);
    return captures;
}

QString breakParagraphCues(const QString& text)
{
    return paragraphCuePattern().replaceAll(text, paragraphBreak);
}

QString layOutEmail(const QString& text)
{
    QString rest = text;
    QStringList blocks;
    if (auto greeting = takeGreeting(rest))
        blocks << *greeting;
    // Must follow takeGreeting and precede the body, since what both leave in rest is the body.
    const auto closing = takeClosing(rest);
    const QString body = breakParagraphCues(rest.trimmed());
    // An empty body is left out, so that a greeting and a closing alone stand one blank line apart
    // and not two.
    if (!body.isEmpty())
        blocks << body;
    if (closing)
        blocks << *closing;
    return blocks.join(paragraphBreak);
}

QString commaAfterGreetingLine(const QString& text)
{
    const auto match = greetingLinePattern().firstMatch(text);
    if (!match)
        return text;
    const QString greeting = match->captured(text, 1);
    // Up to eight words count as a greeting; a line of nine or more keeps its own punctuation.
    if (wordCount(greeting) >= 9)
        return text;
    return greeting + QLatin1Char(',') + text.mid(match->range().end());
}

} // namespace cantomelle
