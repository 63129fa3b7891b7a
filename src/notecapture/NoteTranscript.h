#pragma once

#include "notecapture/NoteSource.h"
#include "notecapture/NoteTimeRange.h"
#include "runtime/Result.h"
#include "store/NoteTurn.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

// The final results of one note being recorded or imported, both sources in one time-ordered
// list, and what the draft note is rendered from.
class NoteTranscript {
public:
    struct Segment {
        NoteSource source = NoteSource::microphone;
        double start = 0;
        double end = 0;
        QString text;
        std::optional<int> speaker;

        bool operator==(const Segment&) const = default;
    };

    enum class Failure { invalidRange, overlappingFinalResult };

    using Range = std::pair<double, double>;

    explicit NoteTranscript(NoteSource splitSource) : m_splitSource(splitSource) {}

    const std::vector<Segment>& segments() const { return m_segments; }
    NoteSource splitSource() const { return m_splitSource; }

    // Nothing changes on failure; a result delivered twice is absorbed.
    Result<void, Failure> appendFinal(NoteSource source, NoteTimeRange range, const QString& text);

    static QString renderText(bool labelled, const std::vector<Segment>& segments, NoteSource splitSource);
    static std::vector<NoteTurn> turns(const std::vector<Segment>& segments, NoteSource splitSource);
    QString renderText(bool labelled) const { return renderText(labelled, m_segments, m_splitSource); }
    std::vector<NoteTurn> turns() const { return turns(m_segments, m_splitSource); }

    std::vector<Range> segmentRanges(NoteSource source) const;
    // One label per segment of the split source; a wrong count or a negative label changes nothing.
    void applySpeakers(const std::vector<int>& labels);
    bool hasSpeakers() const;

private:
    std::vector<Segment> m_segments;
    NoteSource m_splitSource;
};

QString description(NoteTranscript::Failure failure);

} // namespace cantomelle
