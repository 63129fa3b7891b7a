/*
 * Cuts a text into words once and then answers questions about the words and the gaps between them
 * by token index. Each token has a folded key for comparing and a range into the stored text, from
 * which gaps, spans and sign prefixes are worked out. The returned views point into that stored
 * text, so they must not outlive the object. Callers must pass valid indexes.
 */
#include "cleanup/SpokenTakeBackToken.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/SpokenTakeBackWordTests.h"

namespace cantomelle::SpokenTakeBack {

std::vector<Token> tokens(QStringView text)
{
    std::vector<Token> list;
    for (const RegexMatch& match : wordPattern().allMatches(text)) {
        const TextRange range = match.range();
        const QString word = text.mid(range.start, range.length).toString();
        list.push_back({ word.toLower().replace(QChar(0x2019), QLatin1Char('\'')), word, range });
    }
    return list;
}

// m_text has to stay declared before m_tokens, since the tokens are cut from the stored text after
// the move.
TokenizedText::TokenizedText(QString text) : m_text(std::move(text)), m_tokens(SpokenTakeBack::tokens(m_text))
{
}

QStringView TokenizedText::gapAfter(int i) const
{
    const qsizetype from = token(i).range.end();
    return QStringView(m_text).mid(from, token(i + 1).range.start - from);
}

QString TokenizedText::gapsBetween(int a, int b) const
{
    QString gaps;
    for (int i = a; i < b; ++i)
        gaps += gapAfter(i);
    return gaps;
}

QStringView TokenizedText::span(int a, int b) const
{
    const qsizetype from = token(a).range.start;
    return QStringView(m_text).mid(from, token(b).range.end() - from);
}

QStringView TokenizedText::textAfter(int i) const
{
    return QStringView(m_text).mid(token(i).range.end());
}

bool TokenizedText::startsSentence(int i) const
{
    // Token 0 has no gap before it, so the beginning of the text is read instead.
    if (i == 0)
        return QStringView(m_text).left(token(0).range.start).trimmed().isEmpty();
    return containsSentenceEnd(gapBefore(i));
}

TextRange TokenizedText::signPrefixRange(int i) const
{
    const qsizetype location = token(i).range.start;
    const bool numeric = startsWithNumeric(token(i).text);
    qsizetype p = location;
    while (p > 0) {
        const QChar c = m_text[p - 1];
        if (c.isSurrogate())
            break;
        // Currency signs count before any word, the other signs only before a numeric one.
        if (isCurrencySign(c)) {
            --p;
            continue;
        }
        if (!numeric)
            break;
        if (isNumberSign(c)) {
            --p;
            continue;
        }
        if (!isDashSign(c))
            break;
        // A dash that opens the text has no unit before it to look at.
        if (p - 1 == 0) {
            p = 0;
            break;
        }
        const QChar before = m_text[p - 2];
        if (before.isSurrogate() || before.isLetterOrNumber() || before.isMark())
            break;
        --p;
    }
    return { p, location - p };
}

} // namespace cantomelle::SpokenTakeBack
