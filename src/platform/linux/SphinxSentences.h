#pragma once

#include "platform/linux/SphinxDecoder.h"

#include <optional>
#include <vector>

namespace cantomelle {

// The decoder's lower-case words written as sentences: each opens with a capital letter and
// ends with a question mark when it opens with a question word, else a full stop, and the
// pronoun "i" is "I". Only case and end marks are added; no word changes.
//
// The decoder closes an utterance after half a second of silence, which also happens inside a
// sentence, so a closed utterance is held until the pause after it is known: it ends its
// sentence once the silence reaches `sentencePause`, and continues it when speech resumes
// sooner. The end of the audio ends the sentence at once.
class SphinxSentences {
public:
    static constexpr double sentencePause = 1.0;

    // Without `punctuate` the words pass as the decoder heard them, none held.
    explicit SphinxSentences(bool punctuate = true) : m_punctuate(punctuate) { }

    // After each stretch of audio: the seconds fed so far and whether the decoder hears speech.
    void heard(double position, bool inSpeech);
    // An utterance the decoder closed.
    void closed(SphinxUtterance utterance);
    // The end of the audio.
    void finish();

    // Closed utterances whose place in their sentence is decided, written, oldest first.
    std::vector<SphinxUtterance> takeWritten();
    // The open utterance written with the casing it will have, without an end mark.
    SphinxUtterance written(const SphinxUtterance& open) const;

private:
    void release(bool endsSentence);

    bool m_punctuate;
    std::optional<SphinxUtterance> m_held;
    // The opening word of the sentence under way, while one is.
    std::optional<QString> m_opening;
    std::vector<SphinxUtterance> m_written;
};

} // namespace cantomelle
