/*
 * Joins completed chunks in stored order, leaving out empty ones so that no double spaces arise.
 */
#include "livecleanup/live/UtteranceSettledText.h"

#include <QStringList>

namespace cantomelle {

QString settledText(const SpeechUtteranceBuffer& utterances)
{
    QStringList texts;
    for (const SpeechUtteranceBuffer::Chunk& chunk : utterances.completed) {
        // A chunk ending exactly where the partial span begins still counts.
        if (utterances.partialSpan && chunk.end > utterances.partialSpan->first)
            break;
        if (!chunk.text.isEmpty())
            texts << chunk.text;
    }
    return texts.join(u' ');
}

} // namespace cantomelle
