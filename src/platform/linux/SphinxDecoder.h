#pragma once

#include "platform/linux/SphinxHints.h"
#include "platform/linux/SphinxModel.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct ps_decoder_s;
struct cmd_ln_s;

namespace cantomelle {

// One recognised word, in seconds from the start of the audio.
struct SphinxWord {
    QString text;
    double start = 0;
    double end = 0;
};

// A stretch of speech between pauses.
struct SphinxUtterance {
    std::vector<SphinxWord> words;

    QString text() const;
    double start() const { return words.empty() ? 0 : words.front().start; }
    double end() const { return words.empty() ? 0 : words.back().end; }
};

// A pocketsphinx decoder over continuous 16 kHz mono 16-bit audio, cutting it into utterances
// at pauses. Used from one thread at a time.
class SphinxDecoder {
public:
    // Loads the model with the faster search settings; nothing when it cannot be loaded.
    static std::unique_ptr<SphinxDecoder> load(const SphinxModel& model);
    ~SphinxDecoder();

    // False when the decoder failed; it stays failed.
    bool feed(const std::int16_t* samples, std::size_t count);
    // True while the audio fed last is speech, until a pause closes the utterance.
    bool inSpeech() const { return m_inSpeech; }
    // The open utterance's words when they changed, at most every tenth of a second of audio.
    std::optional<SphinxUtterance> partial();
    // Utterances a pause has closed since the last call, oldest first.
    std::vector<SphinxUtterance> takeClosed();
    // End of audio: closes the open utterance and gives what is not taken yet.
    std::vector<SphinxUtterance> finish();

    double secondsFed() const;

    // Back to the state of a freshly loaded decoder: no words, no language-model history,
    // no noise or cepstral-mean estimate of the audio fed before. False when it cannot be
    // reset (or failed before); such a decoder is not to be used again.
    bool reset();

    // On a fresh or reset decoder: makes the words of `hints` a search of their own beside the
    // model's, which stays as loaded. Their pronunciations join a private copy of the model's
    // dictionary, and a small language model of them (each word, and each pair of adjacent
    // words of a hint) is interpolated with the model's. Both files live only while they are
    // read. Empty hints, or none with a pronunciation, leave only the model's search. Blocking
    // (about a second); false when the files cannot be made or read, and then only the
    // model's search is left.
    bool prepareHints(const QStringList& hints, SphinxHints& pronouncer);
    // The list prepared last, empty before any.
    const QStringList& hints() const { return m_hints; }
    // On a fresh or reset decoder: the audio goes to the hinted search from now on when there
    // is one and `hinted`, else to the model's own. Kept through `reset()`.
    bool useHints(bool hinted);
    bool usesHints() const { return m_usesHints; }

private:
    SphinxDecoder(ps_decoder_s* decoder, cmd_ln_s* config, QString dictionary);
    SphinxUtterance words() const;
    // Nothing when the decoder has no segmentation at all, not even of silence.
    std::optional<SphinxUtterance> segmented() const;
    void closeUtterance();
    // Ends the utterance, switches to the chosen search, and starts over as freshly loaded.
    bool restart();
    bool loadHints(const std::vector<HintWord>& words, const QStringList& hints);
    void dropHints();
    std::optional<QString> modelPronunciation(const QString& word) const;

    ps_decoder_s* m_decoder;
    cmd_ln_s* m_config;
    QString m_dictionary;
    QStringList m_hints;
    // Words the loaded dictionary holds beyond the model's own.
    QSet<QString> m_added;
    bool m_hinted = false;
    bool m_usesHints = false;
    std::int64_t m_fed = 0;
    std::int64_t m_lastPartialAt = 0;
    bool m_inSpeech = false;
    bool m_failed = false;
    // The live cepstral mean as loaded: its mean, sum and frame count.
    std::vector<float> m_initialMean;
    std::vector<float> m_initialSum;
    int m_initialFrames = 0;
    QString m_lastPartial;
    std::vector<SphinxUtterance> m_closed;
};

} // namespace cantomelle
