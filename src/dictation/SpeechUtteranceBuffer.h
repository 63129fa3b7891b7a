#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

// The engine's results of one dictation assembled into running text: closed utterances with
// the stretch of audio each covers, and the utterance still being revised.
struct SpeechUtteranceBuffer {
    struct Chunk {
        // Seconds of audio from the start of recognition.
        double start = 0;
        double end = 0;
        // Trimmed.
        QString text;

        bool operator==(const Chunk&) const = default;
    };

    // Ordered by `start`.
    std::vector<Chunk> completed;
    QString partial;
    // The audio `partial` covers, when its timing is known.
    std::optional<std::pair<double, double>> partialSpan;

    bool operator==(const SpeechUtteranceBuffer&) const = default;

    // Takes one engine result and answers the text. A result without timing always becomes the
    // partial; a timed revision that falls inside an already closed utterance is ignored; an
    // utterance's end replaces every chunk it covers.
    QString update(const QString& text, double start, double end, bool noTiming, bool endOfUtterance);

    // The chunks in order, without those the partial's span covers (it is a newer reading of
    // that audio), then the partial, joined with single spaces.
    QString text() const;
};

} // namespace cantomelle
