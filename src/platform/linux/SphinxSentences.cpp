/*
 * Decides where sentences begin and end among the decoder's closed utterances. With punctuation
 * on, closed() holds one utterance back until heard(), a further closed() or finish() shows
 * whether its sentence goes on; release() then cases it, marks it and queues it for takeWritten().
 * m_opening carries a sentence's first word across its utterances, both to choose the end mark and
 * to tell whether the next utterance opens a sentence.
 */
#include "platform/linux/SphinxSentences.h"

#include <QSet>

namespace cantomelle {

namespace {

// Words that open a question when they open a sentence.
bool opensQuestion(const QString& word)
{
    // The match is exact, so the word must still be in lower case.
    static const QSet<QString> openings { QStringLiteral("what"), QStringLiteral("when"), QStringLiteral("where"),
        QStringLiteral("who"), QStringLiteral("whom"), QStringLiteral("whose"), QStringLiteral("why"),
        QStringLiteral("how"), QStringLiteral("which"), QStringLiteral("can"), QStringLiteral("could"),
        QStringLiteral("would"), QStringLiteral("will"), QStringLiteral("shall"), QStringLiteral("should"),
        QStringLiteral("do"), QStringLiteral("does"), QStringLiteral("did"), QStringLiteral("is"),
        QStringLiteral("are"), QStringLiteral("was"), QStringLiteral("were"), QStringLiteral("have"),
        QStringLiteral("has"), QStringLiteral("may"), QStringLiteral("might") };
    return openings.contains(word);
}

bool isPronounI(const QString& word)
{
    static const QSet<QString> forms { QStringLiteral("i"), QStringLiteral("i'm"), QStringLiteral("i'll"),
        QStringLiteral("i've"), QStringLiteral("i'd") };
    return forms.contains(word);
}

QString capitalised(QString word)
{
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// `utterance` with its words cased for its place in the sentence, and `endMark` after its last
// word (none when that word already ends with it, as "a.m." does).
SphinxUtterance writtenUtterance(SphinxUtterance utterance, bool opensSentence, QChar endMark = {})
{
    for (std::size_t i = 0; i < utterance.words.size(); ++i) {
        QString& text = utterance.words[i].text;
        if (isPronounI(text) || (i == 0 && opensSentence))
            text = capitalised(text);
    }
    // "a.m." gets no second full stop, but does take a question mark.
    if (!endMark.isNull() && !utterance.words.empty() && !utterance.words.back().text.endsWith(endMark))
        utterance.words.back().text.append(endMark);
    return utterance;
}

} // namespace

void SphinxSentences::heard(double position, bool inSpeech)
{
    if (!m_held)
        return;
    // Resumed speech continues the sentence. In silence, an utterance that ended at 4.0 s stays
    // held at 4.8 s and ends its sentence at 5.0 s.
    if (inSpeech)
        release(false);
    else if (position - m_held->end() >= sentencePause)
        release(true);
}

void SphinxSentences::closed(SphinxUtterance utterance)
{
    // Dropped here because release() reads the first word of what is held.
    if (utterance.words.empty())
        return;
    if (!m_punctuate) {
        m_written.push_back(std::move(utterance));
        return;
    }
    // Speech came after the one held, so it goes on.
    if (m_held)
        release(false);
    m_held = std::move(utterance);
}

void SphinxSentences::finish()
{
    if (m_held)
        release(true);
}

std::vector<SphinxUtterance> SphinxSentences::takeWritten()
{
    return std::exchange(m_written, {});
}

SphinxUtterance SphinxSentences::written(const SphinxUtterance& open) const
{
    if (!m_punctuate)
        return open;
    // Once speech has resumed, heard() has released the held utterance and set m_opening, so the
    // open words go on without a capital.
    return writtenUtterance(open, !m_opening);
}

void SphinxSentences::release(bool endsSentence)
{
    // Call only while an utterance is held.
    SphinxUtterance held = std::move(*m_held);
    m_held.reset();
    const bool opensSentence = !m_opening;
    // Stored before casing, as opensQuestion() expects.
    if (opensSentence)
        m_opening = held.words.front().text;
    // The sentence's first word decides, not this utterance's: "where is", a short pause, then
    // "the station" gives "Where is" and "the station?".
    const QChar endMark = endsSentence ? (opensQuestion(*m_opening) ? QLatin1Char('?') : QLatin1Char('.')) : QChar();
    m_written.push_back(writtenUtterance(std::move(held), opensSentence, endMark));
    if (endsSentence)
        m_opening.reset();
}

} // namespace cantomelle
