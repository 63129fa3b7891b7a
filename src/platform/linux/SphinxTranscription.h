#pragma once

#include "platform/LiveTranscription.h"

#include <memory>

namespace cantomelle {

class SphinxDecoder;
class WarmSphinxDecoder;

// The newer engine's live transcription over pocketsphinx: volatile pieces while an utterance
// is open (unless final-only), a final piece once the pause after it is known, written as
// sentences. Decodes on its own thread.
class SphinxTranscription final : public LiveTranscription {
public:
    SphinxTranscription(std::shared_ptr<SphinxDecoder> decoder, bool volatileResults);
    ~SphinxTranscription() override;

    AudioFormat audioFormat() const override { return AudioFormat::speech16k(); }
    AsyncStream<LiveTranscriptPiece> pieces() const override;
    QCoro::Task<void> start(AnalyzerInputStream input) override;
    QCoro::Task<void> finish() override;
    QCoro::Task<void> cancel() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The on-device source over the warm decoder: en-US only; a transcription prepared before the
// decoder has loaded waits for that load. With `volatileResults` false only final pieces are
// reported (for whole files). Given hints, it listens with the dictionary's prepared hints.
LiveTranscriberSource sphinxTranscriberSource(std::shared_ptr<WarmSphinxDecoder> decoders, bool volatileResults = true);

// The source of notes and imports: final pieces only, over the warm decoder when it is free and
// a decoder of its own otherwise, so that both sides of a meeting and an import run at once.
// Never biased by the dictionary: hints given to it are not used.
LiveTranscriberSource sphinxNoteTranscriberSource(std::shared_ptr<WarmSphinxDecoder> decoders);

} // namespace cantomelle
