#include "platform/linux/SphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>

#include <QStringList>

#include <algorithm>
#include <type_traits>

namespace cantomelle {

namespace {
static_assert(std::is_same_v<mfcc_t, float>, "the decoder's cepstra are floats in this build");

constexpr double kRate = 16000;
constexpr double kFramesPerSecond = 100;
constexpr std::int64_t kPartialEvery = 1600;

// Fillers and silences are not words; "word(2)" names an alternative pronunciation.
std::optional<QString> spokenWord(const char* token)
{
    QString word = QString::fromUtf8(token);
    if (word.isEmpty() || word.startsWith(QLatin1Char('<')) || word.startsWith(QLatin1Char('[')))
        return std::nullopt;
    if (const auto paren = word.indexOf(QLatin1Char('(')); paren > 0)
        word.truncate(paren);
    return word;
}
} // namespace

QString SphinxUtterance::text() const
{
    QStringList texts;
    for (const auto& word : words)
        texts.push_back(word.text);
    return texts.join(QLatin1Char(' '));
}

std::unique_ptr<SphinxDecoder> SphinxDecoder::load(const SphinxModel& model)
{
    if (!model.isInstalled())
        return nullptr;
    err_set_logfp(nullptr);
    const QByteArray hmm = model.acousticModel().toUtf8();
    const QByteArray lm = model.languageModel().toUtf8();
    const QByteArray dict = model.dictionary().toUtf8();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                   dict.constData(), "-maxhmmpf", "3000", "-maxwpf", "5", "-pl_window", "10",
                                   "-fwdflat", "no", "-logfn", "/dev/null", nullptr);
    if (!config)
        return nullptr;
    ps_decoder_t* decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        return nullptr;
    }
    // Owns the decoder and the configuration from here on.
    std::unique_ptr<SphinxDecoder> loaded(new SphinxDecoder(decoder, config));
    if (const cmn_t* cmn = ps_get_feat(decoder)->cmn_struct) {
        loaded->m_initialMean.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
        loaded->m_initialSum.assign(cmn->sum, cmn->sum + cmn->veclen);
        loaded->m_initialFrames = cmn->nframe;
    }
    if (ps_start_utt(decoder) < 0)
        return nullptr;
    return loaded;
}

SphinxDecoder::SphinxDecoder(ps_decoder_s* decoder, cmd_ln_s* config) : m_decoder(decoder), m_config(config) {}

SphinxDecoder::~SphinxDecoder()
{
    ps_free(m_decoder);
    cmd_ln_free_r(m_config);
}

bool SphinxDecoder::feed(const std::int16_t* samples, std::size_t count)
{
    if (m_failed || ps_process_raw(m_decoder, samples, count, FALSE, FALSE) < 0) {
        m_failed = true;
        return false;
    }
    m_fed += std::int64_t(count);
    const bool inSpeech = ps_get_in_speech(m_decoder);
    if (m_inSpeech && !inSpeech)
        closeUtterance();
    m_inSpeech = inSpeech;
    return true;
}

std::optional<SphinxUtterance> SphinxDecoder::partial()
{
    if (m_fed - m_lastPartialAt < kPartialEvery)
        return std::nullopt;
    m_lastPartialAt = m_fed;
    SphinxUtterance current = words();
    const QString text = current.text();
    if (text.isEmpty() || text == m_lastPartial)
        return std::nullopt;
    m_lastPartial = text;
    return current;
}

std::vector<SphinxUtterance> SphinxDecoder::takeClosed()
{
    return std::exchange(m_closed, {});
}

std::vector<SphinxUtterance> SphinxDecoder::finish()
{
    closeUtterance();
    return takeClosed();
}

double SphinxDecoder::secondsFed() const
{
    return double(m_fed) / kRate;
}

bool SphinxDecoder::reset()
{
    if (m_failed)
        return false;
    // The stream's start forgets the noise estimate and the voice detector's state; the
    // utterance's start clears the search. The live cepstral mean survives both, and setting
    // it through its own call would not clear the frames it counts.
    ps_end_utt(m_decoder);
    ps_start_stream(m_decoder);
    if (cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct; cmn && std::size_t(cmn->veclen) == m_initialMean.size()) {
        std::copy(m_initialMean.begin(), m_initialMean.end(), cmn->cmn_mean);
        std::copy(m_initialSum.begin(), m_initialSum.end(), cmn->sum);
        cmn->nframe = m_initialFrames;
    }
    if (ps_start_utt(m_decoder) < 0) {
        m_failed = true;
        return false;
    }
    m_fed = 0;
    m_lastPartialAt = 0;
    m_inSpeech = false;
    m_lastPartial.clear();
    m_closed.clear();
    return true;
}

SphinxUtterance SphinxDecoder::words() const
{
    // Segment frames count from the start of the stream, not of the utterance.
    SphinxUtterance utterance;
    for (ps_seg_t* seg = ps_seg_iter(m_decoder); seg; seg = ps_seg_next(seg)) {
        if (auto word = spokenWord(ps_seg_word(seg))) {
            int first = 0;
            int last = 0;
            ps_seg_frames(seg, &first, &last);
            utterance.words.push_back({*word, first / kFramesPerSecond, (last + 1) / kFramesPerSecond});
        }
    }
    return utterance;
}

void SphinxDecoder::closeUtterance()
{
    ps_end_utt(m_decoder);
    SphinxUtterance closed = words();
    if (!closed.words.empty())
        m_closed.push_back(std::move(closed));
    ps_start_utt(m_decoder);
    m_lastPartial.clear();
}

} // namespace cantomelle
