/*
 * Collects finished transcription results into one time-ordered list and turns that list into
 * speaker turns or plain text. Results enter through appendFinal, which validates, checks for
 * overlap within the same source and re-sorts, so later readers can rely on the order. Speaker
 * labels come afterwards: segmentRanges hands out the time ranges of one source, and applySpeakers
 * writes labels back by position, so no result of the split source may be appended between the
 * two. Rendering with labels goes through turns, which joins neighbouring segments; rendering
 * without them lists the segments directly.
 */
#include "notecapture/NoteTranscript.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace cantomelle {

namespace {

bool isBlankLabel(const std::optional<QString>& label)
{
    // An empty label counts as blank too, because all_of is true for an empty range.
    return !label || std::all_of(label->begin(), label->end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

std::optional<QString> turnLabel(const NoteTranscript::Segment& segment, NoteSource splitSource)
{
    // The order of the tests matters: the source that is not split is "You" even if a segment
    // there carried a speaker number. Stored speakers count from 0 and are shown from 1, so
    // speaker 0 reads "Speaker 1".
    if (segment.source != splitSource)
        return QStringLiteral("You");
    if (segment.speaker)
        return QStringLiteral("Speaker %1").arg(*segment.speaker + 1);
    if (splitSource == NoteSource::meetingApp)
        return QStringLiteral("Others");
    return std::nullopt;
}

} // namespace

Result<void, NoteTranscript::Failure> NoteTranscript::appendFinal(
    NoteSource source, NoteTimeRange range, const QString& text)
{
    const double start = range.start;
    const double end = range.end();
    // NaN and infinity are refused first, since a NaN would slip through the comparisons after it
    // and break the ordering the sort needs. A range of zero length is refused as well.
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0 || end <= start)
        return failure(Failure::invalidRange);
    const QString trimmed = text.trimmed();
    std::vector<const Segment*> overlapping;
    for (const Segment& segment : m_segments) {
        // Both comparisons are strict, so ranges that only touch do not overlap: 0–2 and 2–4 can
        // both be stored, while 1.5–3 clashes with each. The other source is ignored, as both may
        // speak at once.
        if (segment.source == source && end > segment.start && segment.end > start)
            overlapping.push_back(&segment);
    }
    const Segment candidate { source, start, end, trimmed, std::nullopt };
    if (!overlapping.empty()) {
        if (overlapping.size() == 1 && *overlapping.front() == candidate)
            return {};
        return failure(Failure::overlappingFinalResult);
    }
    // Blank text is accepted but leaves no segment, so its range stays free for a later result.
    // The overlap test has already run, so blank text over a stored segment still fails.
    if (!trimmed.isEmpty())
        m_segments.push_back(candidate);
    std::stable_sort(m_segments.begin(), m_segments.end(), [](const Segment& a, const Segment& b) {
        if (a.start != b.start)
            return a.start < b.start;
        // On equal starts the microphone goes first, which keeps the order independent of which
        // source delivered first.
        return a.source == NoteSource::microphone && b.source == NoteSource::meetingApp;
    });
    return {};
}

std::vector<NoteTurn> NoteTranscript::turns(const std::vector<Segment>& segments, NoteSource splitSource)
{
    std::vector<NoteTurn> turns;
    for (const Segment& segment : segments) {
        const QString source = rawValue(segment.source);
        const std::optional<QString> label = turnLabel(segment, splitSource);
        // Only direct neighbours merge. Segments of speakers 0, 0, 1, 0 give three turns, the
        // first holding two texts joined by a space.
        if (!turns.empty() && turns.back().source == source && turns.back().speaker == label) {
            NoteTurn& last = turns.back();
            // The list comes from the caller and may hold a later segment that ends earlier, so
            // the turn keeps the furthest end.
            last.end = std::max(last.end, segment.end);
            last.text += QLatin1Char(' ') + segment.text;
            continue;
        }
        NoteTurn turn;
        turn.source = source;
        turn.start = segment.start;
        turn.end = segment.end;
        turn.text = segment.text;
        turn.speaker = label;
        turns.push_back(std::move(turn));
    }
    return turns;
}

QString NoteTranscript::renderText(bool labelled, const std::vector<Segment>& segments, NoteSource splitSource)
{
    QStringList paragraphs;
    if (!labelled) {
        for (const Segment& segment : segments)
            paragraphs.append(segment.text);
        return paragraphs.join(QStringLiteral("\n\n"));
    }
    for (const NoteTurn& turn : turns(segments, splitSource)) {
        QString label;
        if (isBlankLabel(turn.speaker))
            label = turn.source == rawValue(NoteSource::meetingApp) ? QStringLiteral("Meeting app")
                                                                     : QStringLiteral("Microphone");
        else
            label = *turn.speaker;
        paragraphs.append(label + QStringLiteral(": ") + turn.text);
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

std::vector<NoteTranscript::Range> NoteTranscript::segmentRanges(NoteSource source) const
{
    std::vector<Range> ranges;
    for (const Segment& segment : m_segments) {
        if (segment.source == source)
            ranges.emplace_back(segment.start, segment.end);
    }
    return ranges;
}

void NoteTranscript::applySpeakers(const std::vector<int>& labels)
{
    std::vector<Segment*> split;
    for (Segment& segment : m_segments) {
        if (segment.source == m_splitSource)
            split.push_back(&segment);
    }
    // Everything is checked before the first write, so a rejected call leaves earlier labels as
    // they were.
    if (labels.size() != split.size() || std::any_of(labels.begin(), labels.end(), [](int l) { return l < 0; }))
        return;
    // Label i belongs to the i-th split-source segment in list order, the same order segmentRanges
    // returns.
    for (std::size_t i = 0; i < split.size(); ++i)
        split[i]->speaker = labels[i];
}

bool NoteTranscript::hasSpeakers() const
{
    return std::any_of(m_segments.begin(), m_segments.end(),
        [this](const Segment& s) { return s.source == m_splitSource && s.speaker.has_value(); });
}

QString description(NoteTranscript::Failure failure)
{
    return failure == NoteTranscript::Failure::invalidRange ? QStringLiteral("invalidRange")
                                                            : QStringLiteral("overlappingFinalResult");
}

} // namespace cantomelle
