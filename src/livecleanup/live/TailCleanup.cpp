/*
 * Moves a record of cleaned dictation forward piece by piece while the prepared text keeps
 * growing. pendingPiece works out what is still uncovered, settledPiece cuts that down to finished
 * sentences, and the two accept methods work the pending piece out again before they trust a
 * result, since the text may have changed in the meantime. Both end in take, the one place here
 * that writes the record, so a refused result leaves it as it was.
 */
#include "livecleanup/live/TailCleanup.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/EditCheck.h"
#include "cleanup/EnglishLocale.h"
#include "livecleanup/live/CleanedWordAlignment.h"
#include "livecleanup/live/SentenceEnd.h"
#include "livecleanup/live/TailCharacters.h"
#include "livecleanup/live/TailSourceText.h"
#include "runtime/Text.h"

namespace cantomelle {

namespace {

QStringView characterAt(QStringView text, qsizetype position)
{
    return text.mid(position, firstGraphemeLength(text.mid(position)));
}

bool isApostrophe(QStringView character)
{
    return character == u"'" || character == u"’";
}

bool isLeadingMark(QStringView character)
{
    return character.size() == 1 && QStringView(u".,;:!?").contains(character[0]);
}

// Unlike the marks skipped before a first piece, these include closing quotes and brackets, which
// belong to the text before them.
bool isRestOpeningMark(QStringView character)
{
    return character.size() == 1 && QStringView(u"”’)]}.,;:!?").contains(character[0]);
}

bool containsLetterOrDigit(QStringView text)
{
    for (QStringView character : characters(text)) {
        if (tail::isLetterOrDigit(character))
            return true;
    }
    return false;
}

// The word of the continuation is complete only when no letter, digit or mark, nor an
// apostrophe with one of those after it, follows it.
bool continuationWordGrew(QStringView rest)
{
    // After an accepted "don", a rest of "'t" means the word grew into "don't"; a lone apostrophe,
    // or one before a space, does not.
    if (rest.isEmpty())
        return false;
    const QStringView first = characterAt(rest, 0);
    if (tail::isLetterDigitOrMark(first))
        return true;
    return isApostrophe(first) && first.size() < rest.size()
        && tail::isLetterDigitOrMark(characterAt(rest, first.size()));
}

// Leading punctuation is dropped only for a fresh record: ", well then" starts at "well". An
// opening quote or bracket stays in the piece.
qsizetype firstPieceStart(QStringView text)
{
    qsizetype position = 0;
    while (position < text.size()) {
        const QStringView character = characterAt(text, position);
        if (!tail::isWhitespace(character) && !isLeadingMark(character))
            break;
        position += character.size();
    }
    return position;
}

// Past the punctuation that followed the last word, up to white space; none when a
// letter, digit or mark comes first.
std::optional<qsizetype> skipTrailingPunctuation(QStringView text, qsizetype position)
{
    while (position < text.size()) {
        const QStringView character = characterAt(text, position);
        if (tail::isWhitespace(character))
            break;
        // If "3" was the last word matched in "3.5 km", the full stop is passed and the 5 stops
        // the walk: the cut would fall inside a number.
        if (tail::isLetterDigitOrMark(character))
            return std::nullopt;
        position += character.size();
    }
    return position;
}

} // namespace

std::optional<QString> TailCleanup::pendingPiece(const QString& prepared) const
{
    QStringView piece;
    if (!source.isEmpty()) {
        const QStringView afterSource = QStringView(prepared).mid(source.size());
        // Both strings must still stand at the front, otherwise the stored lengths no longer point
        // at the same places.
        if (!prepared.startsWith(source) || !afterSource.startsWith(continuation))
            return std::nullopt;
        if (continuationWordGrew(afterSource.mid(continuation.size())))
            return std::nullopt;
        // Skips only the white space, so the continuation's word opens the piece: it was seen
        // after the accepted text but not cleaned with it.
        piece = afterSource.mid(tail::skipWhitespace(afterSource, 0));
    } else {
        piece = QStringView(prepared).mid(firstPieceStart(prepared));
    }
    if (!containsLetterOrDigit(piece))
        return std::nullopt;
    const QString text = piece.toString();
    // The passes are run on the piece alone, which can match differently from the whole text once
    // the front is cut away.
    if (style != CleanupStyle::unchanged && isEnglishLocale(locale) && tailRulePasses(text) != text)
        return std::nullopt;
    return text;
}

std::optional<QString> TailCleanup::settledPiece(const QString& prepared) const
{
    const std::optional<QString> pending = pendingPiece(prepared);
    if (!pending)
        return std::nullopt;
    const std::optional<qsizetype> end = lastSentenceEnd(*pending);
    if (!end)
        return std::nullopt;
    // The end lies just after the closing marks, so they stay with their sentence. The result
    // still begins the pending piece, as acceptEditedPiece requires.
    const QString settled = pending->first(*end).trimmed();
    if (settled.isEmpty())
        return std::nullopt;
    return settled;
}

bool TailCleanup::acceptEditedPiece(const QString& prepared, const QString& piece, const QString& edited)
{
    const std::optional<QString> pending = pendingPiece(prepared);
    if (!pending || !pending->startsWith(piece))
        return false;
    // The pending text may have grown since the job began, so only its front has to match the
    // piece.
    const QStringView after = QStringView(*pending).mid(piece.size());
    const qsizetype whitespaceEnd = tail::skipWhitespace(after, 0);
    const QString editedPiece = edited.trimmed();
    if (whitespaceEnd == 0 || editedPiece.isEmpty())
        return false;
    const std::optional<RegexMatch> word = wordPattern().firstMatch(after, whitespaceEnd);
    if (!word)
        return false;
    // The pending piece is the tail of the prepared text, so the size difference is its offset.
    // For a fresh record with "Hi there. How are you" (21 units) and the piece "Hi there." (9),
    // the source length is 21 - 21 + 9 = 9 and the continuation " How".
    take(prepared, prepared.size() - pending->size() + piece.size(), after.first(word->range().end()).toString(),
        editedPiece);
    return true;
}

bool TailCleanup::acceptCleanedPiece(
    const QString& prepared, const QString& piece, const QString& cleanedText, bool skipHesitations)
{
    const std::optional<QString> pending = pendingPiece(prepared);
    if (!pending || *pending != piece)
        return false;
    // A sentence ends only when another word follows, so the last sentence of the cleaned text is
    // left out and its spoken words stay pending.
    const std::optional<qsizetype> sentenceEnd = lastSentenceEnd(cleanedText);
    if (!sentenceEnd)
        return false;
    const QString sentences = cleanedText.first(*sentenceEnd).trimmed();
    const QStringList tokens = wordTokens(sentences);
    if (tokens.isEmpty())
        return false;
    const std::optional<qsizetype> aligned = alignCleanedWords(piece, tokens, skipHesitations);
    if (!aligned)
        return false;
    // The alignment gives a position in the spoken piece; the spoken punctuation there is covered
    // too, as the cleaned sentences bring their own.
    const std::optional<qsizetype> end = skipTrailingPunctuation(piece, *aligned);
    if (!end)
        return false;
    const qsizetype whitespaceEnd = tail::skipWhitespace(piece, *end);
    // Equal positions mean the piece ran out before any white space, so no following word could
    // serve as the continuation.
    if (whitespaceEnd == *end)
        return false;
    const std::optional<RegexMatch> word = wordPattern().firstMatch(piece, whitespaceEnd);
    if (!word)
        return false;
    take(prepared, prepared.size() - piece.size() + *end, piece.mid(*end, word->range().end() - *end), sentences);
    return true;
}

QString TailCleanup::joined(const QString& rest) const
{
    const QString trimmed = rest.trimmed();
    return cleaned.isEmpty() ? trimmed : cleaned + u' ' + trimmed;
}

void TailCleanup::take(
    const QString& prepared, qsizetype sourceLength, const QString& continuationText, const QString& cleanedPiece)
{
    // The new source is a longer front of the prepared text and replaces the old one, whereas the
    // cleaned text is appended to, because its length differs from the source's.
    source = prepared.first(sourceLength);
    continuation = continuationText;
    cleaned = cleaned.isEmpty() ? cleanedPiece : cleaned + u' ' + cleanedPiece;
}

bool isTailStyle(CleanupStyle style)
{
    return style == CleanupStyle::light || style == CleanupStyle::message || style == CleanupStyle::social;
}

std::optional<QString> tailRestText(const QString& rest)
{
    const QString trimmed = rest.trimmed();
    // joined puts a space before the rest, so a rest such as ", and then" would leave a gap before
    // its comma.
    if (trimmed.isEmpty() || isRestOpeningMark(characterAt(trimmed, 0)))
        return std::nullopt;
    return trimmed;
}

} // namespace cantomelle
