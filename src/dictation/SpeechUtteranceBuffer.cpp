/*
 * Assembles engine results into running text. `update` files each result as the open partial or as
 * a closed chunk, and `text` rebuilds the whole string from both on each call.
 */
#include "dictation/SpeechUtteranceBuffer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

bool covers(double start, double end, const SpeechUtteranceBuffer::Chunk& chunk)
{
    return chunk.start >= start && chunk.end <= end;
}

} // namespace

QString SpeechUtteranceBuffer::update(const QString& text, double start, double end, bool noTiming, bool endOfUtterance)
{
    const QString trimmed = text.trimmed();
    // A blank result changes nothing, so it cannot wipe a partial already shown.
    if (trimmed.isEmpty())
        return this->text();

    const bool timed = !noTiming && std::isfinite(start) && start >= 0 && std::isfinite(end) && start < end;
    if (!timed) {
        partial = trimmed;
        partialSpan.reset();
        return this->text();
    }
    for (const Chunk& chunk : completed) {
        // An exact match of the span passes, so a closed utterance can still be corrected. With
        // 0–2 closed, a result for 0.5–1.5 is ignored but another for 0–2 goes on.
        const bool same = chunk.start == start && chunk.end == end;
        if (start >= chunk.start && end <= chunk.end && !same)
            return this->text();
    }
    if (!endOfUtterance) {
        partial = trimmed;
        partialSpan.emplace(start, end);
        return this->text();
    }
    // Only fully covered chunks go: closing 0–2 replaces 0–1 and 1–2, but leaves 1.5–3.
    std::erase_if(completed, [&](const Chunk& chunk) { return covers(start, end, chunk); });
    completed.push_back(Chunk { start, end, trimmed });
    std::stable_sort(
        completed.begin(), completed.end(), [](const Chunk& a, const Chunk& b) { return a.start < b.start; });
    partial.clear();
    partialSpan.reset();
    return this->text();
}

QString SpeechUtteranceBuffer::text() const
{
    QStringList parts;
    for (const Chunk& chunk : completed) {
        // Hidden, not erased: the chunk shows again if the partial's span changes.
        if (partialSpan && covers(partialSpan->first, partialSpan->second, chunk))
            continue;
        if (!chunk.text.isEmpty())
            parts.push_back(chunk.text);
    }
    if (!partial.isEmpty())
        parts.push_back(partial);
    return parts.join(QLatin1Char(' '));
}

} // namespace cantomelle
