/*
 * Splits the spoken text and the reply into words and the gaps around them, aligns the words by
 * their keys, moves separators from the reply into the spoken gaps, and puts the text together
 * again with capitals chosen word by word. Merge::run drives this once; each step reads what the
 * one before left in m_partner and m_newGaps, so their order is fixed. A doubtful spot keeps its
 * spoken separator, while a failed check on the finished text gives up the whole merge.
 */
#include "cleanup/RejectedEditMerge.h"

#include "cleanup/CleanupPatterns.h"
#include "cleanup/CleanupRepairSentences.h"
#include "cleanup/CleanupRepairWords.h"
#include "cleanup/CleanupWordSets.h"
#include "cleanup/EditCheck.h"
#include "cleanup/HesitationSounds.h"
#include "cleanup/TakeBackEditCheck.h"
#include "cleanup/TextCharacters.h"
#include "cleanup/TextRanges.h"
#include "runtime/Text.h"

#include <vector>

namespace cantomelle::CleanupRepair {

using namespace Qt::StringLiterals;

namespace {

// Sizes count UTF-8 bytes. The reply may be twice as large as the spoken text; past a limit there
// is no merge, and the alignment does not run.
constexpr qsizetype maximumSpokenBytes = 5000;
constexpr qsizetype maximumReplyBytes = 10000;
constexpr qsizetype maximumSpokenWords = 600;
constexpr qsizetype maximumReplyWords = 1200;
// Marks a spoken word without a partner. It is also both indexes of the anchor before the first
// word, so that anchor plus one gives word or gap 0.
constexpr qsizetype none = -1;

bool isGapCharacter(QChar c)
{
    return c.isSpace() || QStringView(u".,!?;:").contains(c);
}

bool hasWhitespace(QStringView text)
{
    for (QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

bool isOnlyGapCharacters(QStringView gap, bool bulletsAllowed)
{
    for (QChar c : gap) {
        if (!isGapCharacter(c) && !(bulletsAllowed && c == QChar(0x2022)))
            return false;
    }
    return true;
}

// The index may fall on either half of a surrogate pair: numbersMeetAt passes the last code unit
// of a word, which is the low half for a character outside the BMP. An unpaired half comes back as
// its own value.
char32_t codePointAt(QStringView text, qsizetype index)
{
    if (text[index].isLowSurrogate() && index > 0 && text[index - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[index - 1], text[index]);
    if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[index], text[index + 1]);
    return text[index].unicode();
}

bool isFirstCharacterCapital(QStringView word)
{
    return isCapitalLetter(word.left(firstGraphemeLength(word)));
}

// Scalars a merge must neither add nor drop: anything but letters, digits, combining
// marks, white space and the separators it transfers.
QList<uint> unusualScalars(const QString& text)
{
    QList<uint> scalars;
    for (uint point : text.toUcs4()) {
        const bool usual = QChar::isLetter(point) || QChar::category(point) == QChar::Number_DecimalDigit
            || QChar::isMark(point) || QChar::isSpace(point) || QStringView(u".,!?;:•").contains(QChar(point));
        if (!usual)
            scalars << point;
    }
    // The list keeps text order and repeats, so comparing two lists also catches a symbol that was
    // doubled or moved past another.
    return scalars;
}

// Separators that make a capital after them the reply's own choice rather than a sentence start.
bool isMarked(QStringView gap)
{
    if (containsLineBreak(gap))
        return true;
    for (QChar c : gap) {
        if (QStringView(u"\"“”'‘’()[]{}:•").contains(c))
            return true;
    }
    return false;
}

// One object serves one merge: run changes m_partner and m_newGaps in place, so a second run would
// start from the first one's results. Gap k stands before word k and gap n() follows the last
// word, which makes one more gap than words.
class Merge {
public:
    Merge(const QString& prepared, const QString& reply)
        : m_spoken(removeHesitationSounds(prepared)), m_reply(reply.trimmed()), m_said(words(m_spoken)),
          m_written(words(m_reply)), m_saidGaps(gaps(m_said, m_spoken)), m_writtenGaps(gaps(m_written, m_reply)),
          m_newGaps(m_saidGaps), m_partner(m_said.size(), none), m_protected(protectedSpans(m_spoken))
    {
        // Kept apart from m_protected because transferGap tests these spans with touchesAny, not
        // intersectsAny.
        appendMatchRanges(protectedSpanPattern(), m_spoken, m_quoted);
    }

    std::optional<QString> run(const QString& prepared, const std::optional<SpokenTakeBack::Context>& takeBacks)
    {
        if (utf8Length(m_spoken) > maximumSpokenBytes || utf8Length(m_reply) > maximumReplyBytes)
            return std::nullopt;
        if (n() < 2 || n() > maximumSpokenWords || m() == 0 || m() > maximumReplyWords)
            return std::nullopt;
        if (!align())
            return std::nullopt;
        // The extra partners must be set before the gaps move, since each partner is an anchor for
        // transferGaps.
        pairEqualStretches();
        transferGaps();
        const QString merged = rebuilt();
        // A merge equal to the spoken text brings nothing, so it counts as no merge.
        if (merged == m_spoken || unusualScalars(merged) != unusualScalars(m_spoken))
            return std::nullopt;
        // The words are checked against prepared, which still has its hesitation sounds, not
        // against m_spoken. The second check is open only when takeBacks is given.
        if (keepsOriginalWords(prepared, merged, true)
            || (takeBacks && keepsWordsAfterTakeBacks(prepared, merged, *takeBacks)))
            return merged;
        return std::nullopt;
    }

private:
    struct Anchor {
        qsizetype spoken;
        qsizetype reply;
    };

    qsizetype n() const { return m_said.size(); }
    qsizetype m() const { return m_written.size(); }

    static QStringList keysOf(const Words& words)
    {
        QStringList keys;
        for (const Word& word : words)
            keys << word.key;
        return keys;
    }

    bool align()
    {
        const auto pairs = alignKeys(keysOf(m_said), keysOf(m_written));
        // At least three fifths of the spoken words need a partner. Of 10 spoken words, 6 pairs
        // give 30 against 30 and pass, while 5 give 25 and fail.
        if (qsizetype(pairs.size()) * 5 < n() * 3)
            return false;
        for (const auto& [spoken, reply] : pairs)
            m_partner[std::size_t(spoken)] = reply;
        return true;
    }

    qsizetype partner(qsizetype i) const { return m_partner[std::size_t(i)]; }

    // (-1, -1), every spoken word with a partner, then (n, m).
    std::vector<Anchor> anchors() const
    {
        // The outer entries stand for the edges of the text, so loops over neighbouring anchors
        // also cover what lies before the first and after the last aligned word.
        std::vector<Anchor> list { { none, none } };
        for (qsizetype i = 0; i < n(); ++i) {
            if (partner(i) != none)
                list.push_back({ i, partner(i) });
        }
        list.push_back({ n(), m() });
        return list;
    }

    // Between aligned words with as many unaligned words on both sides, a respelled word
    // standing on its own pairs with the spoken one.
    void pairEqualStretches()
    {
        // The list is a snapshot, so partners set below do not shift the stretches being walked.
        const std::vector<Anchor> list = anchors();
        for (std::size_t a = 0; a + 1 < list.size(); ++a) {
            const Anchor from = list[a];
            const Anchor to = list[a + 1];
            const qsizetype span = to.spoken - from.spoken;
            // A span of 1 leaves no word between the anchors. From (2, 3) to (5, 6) the span is 3
            // on both sides, so spoken words 3 and 4 are tried against reply words 4 and 5.
            if (span < 2 || span != to.reply - from.reply)
                continue;
            for (qsizetype t = 1; t < span; ++t) {
                const qsizetype i = from.spoken + t;
                const qsizetype j = from.reply + t;
                const bool apartBefore = j == 0 || hasWhitespace(m_writtenGaps[j]);
                const bool apartAfter = j == m() - 1 || hasWhitespace(m_writtenGaps[j + 1]);
                if (apartBefore && apartAfter && isSpellingVariant(m_said[i].key, m_written[j].key))
                    m_partner[std::size_t(i)] = j;
            }
        }
    }

    // Tells whether the reply sets the partner of word i apart on both sides, so that a separator
    // beside it stands between whole words. A gap without white space still passes if it equals
    // the spoken gap, or if it has no period and the neighbouring words are partners too. The
    // edges of the text pass; an unaligned word does not.
    bool isCleanlySeparated(qsizetype i) const
    {
        if (i == none || i == n())
            return true;
        const qsizetype j = partner(i);
        if (j == none)
            return false;
        if (j > 0) {
            const QString& gap = m_writtenGaps[j];
            const bool clean = hasWhitespace(gap) || (i > 0 && gap == m_saidGaps[i])
                || (i > 0 && !gap.contains(u'.') && partner(i - 1) == j - 1);
            if (!clean)
                return false;
        }
        if (j != m() - 1) {
            const QString& gap = m_writtenGaps[j + 1];
            const bool clean = hasWhitespace(gap) || (i + 1 < n() && gap == m_saidGaps[i + 1])
                || (i + 1 < n() && !gap.contains(u'.') && partner(i + 1) == j + 1);
            if (!clean)
                return false;
        }
        return true;
    }

    TextRange spokenGapRange(qsizetype k) const
    {
        const qsizetype start = k == 0 ? 0 : m_said[k - 1].range.end();
        const qsizetype end = k == n() ? m_spoken.size() : m_said[k].range.start;
        return { start, end - start };
    }

    // Needs a word on both sides of the gap, so k must lie strictly between 0 and n(); transferGap
    // tests that first.
    bool numbersMeetAt(qsizetype k) const
    {
        const Word& before = m_said[k - 1];
        const Word& after = m_said[k];
        return QChar::isNumber(codePointAt(m_spoken, before.range.end() - 1))
            && QChar::isNumber(codePointAt(m_spoken, after.range.start));
    }

    // Puts the reply's gap in place of spoken gap k, or leaves the spoken one when any condition
    // fails. Bullets may come from the reply, but a spoken gap that holds one is not replaced.
    void transferGap(qsizetype k, const QString& gap)
    {
        const QString& spokenGap = m_saidGaps[k];
        if (!isOnlyGapCharacters(spokenGap, false) || !isOnlyGapCharacters(gap, true)
            || !bulletsStartLines(gap, k == 0))
            return;
        // Inside the text both gaps need white space, so no words are joined or split. The outer
        // gaps are exempt, since a final "." has none.
        if (k > 0 && k < n() && (!hasWhitespace(gap) || !hasWhitespace(spokenGap) || numbersMeetAt(k)))
            return;
        const TextRange range = spokenGapRange(k);
        if (intersectsAny(range, m_protected) || touchesAny(range, m_quoted))
            return;
        m_newGaps[k] = gap;
    }

    void transferGaps()
    {
        const std::vector<Anchor> list = anchors();
        for (std::size_t a = 0; a + 1 < list.size(); ++a) {
            const Anchor from = list[a];
            const Anchor to = list[a + 1];
            // Counts the unaligned words between two anchors on each side. Both zero means
            // neighbours in both texts; only ds zero, words the reply added; only dr zero, words
            // it dropped; neither, words it replaced.
            const qsizetype ds = to.spoken - from.spoken - 1;
            const qsizetype dr = to.reply - from.reply - 1;
            if (ds == 0 && dr == 0) {
                if (isCleanlySeparated(from.spoken) && isCleanlySeparated(to.spoken))
                    transferGap(to.spoken, m_writtenGaps[to.reply]);
            } else if (ds == 0) {
                // The added words stay out of the merge, so the separators around them are ignored
                // unless a sentence ends right after the aligned word.
                if (endsSentenceAfter(from)) {
                    const QString& gap = m_writtenGaps[from.reply + 1];
                    if (to.spoken == n())
                        transferGap(n(), trimmedHorizontalWhitespace(gap).toString());
                    else
                        transferGap(to.spoken, gap);
                }
            } else if (dr == 0) {
                // Dropped words stay in the merge, and the reply's single gap goes before them: "a
                // b c" with the reply "a, c" gives "a, b c". At the end of the text it goes after
                // them instead.
                if (isCleanlySeparated(from.spoken) && isCleanlySeparated(to.spoken))
                    transferGap(to.spoken == n() ? n() : from.spoken + 1, m_writtenGaps[to.reply]);
            } else {
                // Among replaced words a comma may belong to the reply's own wording, so only a
                // sentence end carries over.
                if (endsSentenceAfter(from))
                    transferGap(from.spoken + 1, m_writtenGaps[from.reply + 1]);
                if (to.spoken == n()) {
                    if (const std::optional<QString> end = terminalPunctuation(m_writtenGaps[m()]))
                        transferGap(n(), *end);
                }
            }
        }
    }

    // The reply ends a sentence right after a cleanly separated aligned word.
    bool endsSentenceAfter(Anchor from) const
    {
        // The test for from.spoken keeps out the anchor before the first word, which has no word
        // that could end a sentence.
        return from.spoken >= 0 && isCleanlySeparated(from.spoken) && gapEndsSentence(m_writtenGaps[from.reply + 1]);
    }

    // Tells whether the gap before word i holds a period that ends no sentence. A gap without
    // white space counts as one, a line break rules it out. It reads m_newGaps, so the gaps must
    // have been transferred.
    bool isAbbreviationPeriod(const QString& gap, qsizetype i) const
    {
        if (i < 1 || containsLineBreak(gap))
            return false;
        if (!hasWhitespace(gap))
            return true;
        if (!gap.startsWith(u'.'))
            return false;
        if (periodAbbreviations().contains(m_said[i - 1].key))
            return true;
        // Covers dotted letters: with "p", "m" and "tomorrow" as words 0 to 2 of "p.m. tomorrow",
        // word 1 is one character long and the gap before it is ".", so "tomorrow" opens no
        // sentence.
        return graphemeCount(m_said[i - 1].text) == 1 && i >= 2 && m_newGaps[i - 1] == u".";
    }

    bool opensSentence(qsizetype i, const QString& merged, const Word& previous) const
    {
        const QString& gap = m_newGaps[i];
        if (i == 0) {
            // A letter or digit ahead of the first word means the text has already begun.
            for (uint point : gap.toUcs4()) {
                if (QChar::isLetterOrNumber(point))
                    return false;
            }
            return true;
        }
        return isSentenceBreak(gap, previous, merged) && !isAbbreviationPeriod(gap, i);
    }

    QString spokenForm(qsizetype i, bool sentenceStart) const
    {
        const QString& text = m_said[i].text;
        if (sentenceStart)
            return capitalizeUnlessCased(text);
        return hasOrdinaryCapital(m_said, i, m_spoken) ? withFirstCharacterLowercased(text) : text;
    }

    // The reply's form of an aligned word, when the reply's capital can be trusted.
    std::optional<QString> replyForm(qsizetype i, bool sentenceStart) const
    {
        const qsizetype j = partner(i);
        const Word& spoken = m_said[i];
        // A partner paired by spelling keeps the spoken spelling.
        if (j == none || hasUnusualCapitals(spoken.text) || m_written[j].key != spoken.key)
            return std::nullopt;
        const Word& written = m_written[j];
        const QString& replyGap = m_writtenGaps[j];
        const bool sameGap = m_newGaps[i] == replyGap;
        const bool afterEnd = j > 0 && gapEndsSentence(replyGap);
        const bool caseAgrees = !isFirstCharacterCapital(written.text) || isFirstCharacterCapital(spoken.text);
        // Where the reply's gap was not taken over, its capital may stem from a sentence end,
        // quote, colon or line break that the merge lacks, so the spoken form decides.
        if (!sameGap && (afterEnd || (!caseAgrees && isMarked(replyGap))))
            return std::nullopt;
        // After a gap taken over within a line the reply's case stands, even a lowercase letter
        // after a full stop. Any other sentence start gets its capital here.
        if (sentenceStart && !(i > 0 && sameGap && !containsLineBreak(replyGap)))
            return capitalizeUnlessCased(written.text);
        return written.text;
    }

    QString rebuilt() const
    {
        QString merged;
        Word previous;
        for (qsizetype i = 0; i < n(); ++i) {
            merged += m_newGaps[i];
            const Word& spoken = m_said[i];
            QString form = spoken.text;
            // A word in a protected span keeps its spoken case even at a sentence start.
            if (!intersectsAny(spoken.range, m_protected)) {
                const bool sentenceStart = opensSentence(i, merged, previous);
                form = replyForm(i, sentenceStart).value_or(spokenForm(i, sentenceStart));
            }
            // The range is measured in merged, the text that isSentenceBreak receives with it. It
            // has to be set before the form is appended, while merged.size() is still the start of
            // the word.
            previous = Word { { merged.size(), form.size() }, form, spoken.key };
            merged += form;
        }
        merged += m_newGaps[n()];
        return merged.trimmed();
    }

    // Members are initialised in this order, and later ones read earlier ones: the words need the
    // texts, and the gaps need the words.
    QString m_spoken;
    QString m_reply;
    Words m_said;
    Words m_written;
    QStringList m_saidGaps;
    QStringList m_writtenGaps;
    // Starts as a copy of m_saidGaps, so a gap that is not transferred stays as spoken.
    QStringList m_newGaps;
    std::vector<qsizetype> m_partner;
    std::vector<TextRange> m_protected;
    std::vector<TextRange> m_quoted;
};

} // namespace

std::optional<QString> mergeRejectedEdit(
    const QString& prepared, const QString& reply, const std::optional<SpokenTakeBack::Context>& takeBacks)
{
    return Merge(prepared, reply).run(prepared, takeBacks);
}

// Looks only at the first character, the length and the kind of characters: "color" and "colour"
// differ by 1 in length and pass, but so do "then" and "that". Such a pair lends its separators
// only, because replyForm demands equal keys before it takes the reply's word.
bool isSpellingVariant(const QString& a, const QString& b)
{
    const qsizetype lengthA = graphemeCount(a);
    const qsizetype lengthB = graphemeCount(b);
    if (lengthA < 2 || lengthB < 2 || std::abs(lengthA - lengthB) > 2)
        return false;
    if (a.left(firstGraphemeLength(a)) != b.left(firstGraphemeLength(b)))
        return false;
    if (knownAbbreviations().contains(a) || knownAbbreviations().contains(b))
        return false;
    for (const QString& key : { a, b }) {
        for (uint point : key.toUcs4()) {
            if (!QChar::isLetter(point) && point != u'\'')
                return false;
        }
    }
    return true;
}

std::optional<QString> terminalPunctuation(QStringView gap)
{
    const QString trimmed = gap.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A blank or comma between the marks fails too: " ?! " gives "?!", while ". ?" gives none.
    for (QChar c : trimmed) {
        if (!QStringView(u".!?").contains(c))
            return std::nullopt;
    }
    return trimmed;
}

bool bulletsStartLines(QStringView gap, bool firstGap)
{
    const qsizetype bullets = gap.count(QChar(0x2022));
    if (bullets == 0)
        return true;
    static const Regex firstGapBullet(uR"re((?:^|\n)[ \t]*•[ \t])re"_s);
    static const Regex lineBullet(uR"re(\n[ \t]*•[ \t])re"_s);
    // A bullet matches only with a space or tab after it. In "\n• • " the second bullet opens no
    // line, so 1 match stands against 2 bullets and the gap fails.
    return (firstGap ? firstGapBullet : lineBullet).countMatches(gap) == bullets;
}

QString capitalizeUnlessCased(const QString& word)
{
    return containsCapitalLetter(word) ? word : withFirstCharacterUppercased(word);
}

} // namespace cantomelle::CleanupRepair
