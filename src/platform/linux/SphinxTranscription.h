#pragma once

#include "platform/LiveTranscription.h"
#include "platform/linux/SphinxModel.h"

#include <memory>

namespace cantomelle {

class SphinxDecoder;

// The newer engine's live transcription over pocketsphinx: volatile pieces while an utterance
// is open (unless final-only), a final piece when a pause closes it. Decodes on its own thread.
class SphinxTranscription final : public LiveTranscription {
public:
    SphinxTranscription(std::unique_ptr<SphinxDecoder> decoder, bool volatileResults);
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

// The on-device source: en-US only; the model loads on a worker thread. With `volatileResults`
// false only final pieces are reported (for whole files).
LiveTranscriberSource sphinxTranscriberSource(SphinxModel model, bool volatileResults = true);

} // namespace cantomelle
