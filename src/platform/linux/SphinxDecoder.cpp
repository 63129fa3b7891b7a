#include "platform/linux/SphinxDecoder.h"

#include "runtime/PrivateFolder.h"

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>

#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace cantomelle {

namespace {
static_assert(std::is_same_v<mfcc_t, float>, "the decoder's cepstra are floats in this build");

constexpr double kRate = 16000;
constexpr double kFramesPerSecond = 100;
constexpr std::int64_t kPartialEvery = 1600;
constexpr const char* kModelSearch = "_default";
constexpr const char* kHintSearch = "hints";
// The hints' share of each word's probability: enough to win over a near sound-alike, little
// enough that ordinary speech stays as the model hears it.
constexpr float kHintWeight = 0.05f;

// A small language model of the hint words in ARPA form: every word alike, and each pair of
// adjacent words of a hint likelier after the first.
QByteArray hintLanguageModel(const std::vector<HintWord>& words, const QStringList& hints)
{
    QSet<QString> known;
    for (const HintWord& word : words)
        known.insert(word.written);
    QList<QPair<QString, QString>> pairs;
    QSet<QString> seenPairs;
    for (const QString& hint : hints) {
        const QStringList parts = hint.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString key = parts[i - 1] + QLatin1Char(' ') + parts[i];
            if (known.contains(parts[i - 1]) && known.contains(parts[i]) && !seenPairs.contains(key)) {
                seenPairs.insert(key);
                pairs.push_back({ parts[i - 1], parts[i] });
            }
        }
    }
    const QByteArray unigram = QByteArray::number(-std::log10(double(words.size() + 1)), 'f', 4);
    QByteArray arpa = "\\data\\\nngram 1=" + QByteArray::number(qsizetype(words.size()) + 2) + "\n";
    if (!pairs.isEmpty())
        arpa += "ngram 2=" + QByteArray::number(pairs.size()) + "\n";
    arpa += "\n\\1-grams:\n-99 <s> 0\n" + unigram + " </s> 0\n";
    for (const HintWord& word : words)
        arpa += unigram + ' ' + word.written.toUtf8() + " 0\n";
    if (!pairs.isEmpty()) {
        arpa += "\n\\2-grams:\n";
        for (const auto& [first, second] : pairs)
            arpa += "-0.3010 " + first.toUtf8() + ' ' + second.toUtf8() + "\n";
    }
    arpa += "\n\\end\\\n";
    return arpa;
}

// A private file holding `content` for as long as the returned object lives.
std::unique_ptr<QTemporaryFile> privateFile(const QString& folder, const QString& pattern, const QByteArray& content)
{
    auto file = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') + pattern);
    // QTemporaryFile creates its file with mode 0600 under a name nobody can guess.
    if (!file->open() || file->write(content) != content.size() || !file->flush())
        return nullptr;
    return file;
}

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
    std::unique_ptr<SphinxDecoder> loaded(new SphinxDecoder(decoder, config, model.dictionary()));
    if (const cmn_t* cmn = ps_get_feat(decoder)->cmn_struct) {
        loaded->m_initialMean.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
        loaded->m_initialSum.assign(cmn->sum, cmn->sum + cmn->veclen);
        loaded->m_initialFrames = cmn->nframe;
    }
    if (ps_start_utt(decoder) < 0)
        return nullptr;
    return loaded;
}

SphinxDecoder::SphinxDecoder(ps_decoder_s* decoder, cmd_ln_s* config, QString dictionary)
    : m_decoder(decoder), m_config(config), m_dictionary(std::move(dictionary))
{
}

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
    return restart();
}

bool SphinxDecoder::useHints(bool hinted)
{
    if (m_failed)
        return false;
    if (m_usesHints == hinted)
        return true;
    m_usesHints = hinted;
    return restart();
}

bool SphinxDecoder::prepareHints(const QStringList& hints, SphinxHints& pronouncer)
{
    if (m_failed)
        return false;
    const auto lookup = [this](const QString& word) { return modelPronunciation(word); };
    const std::vector<HintWord> words = pronouncer.pronounce(SphinxHints::words(hints), lookup);
    m_hints = hints;
    ps_end_utt(m_decoder);
    // The hinted search may be the one in use, and it is replaced below.
    ps_set_search(m_decoder, kModelSearch);
    const bool loaded = words.empty() || loadHints(words, hints);
    if (words.empty() || !loaded)
        dropHints();
    return restart() && loaded;
}

bool SphinxDecoder::loadHints(const std::vector<HintWord>& words, const QStringList& hints)
{
    const std::optional<QString> folder = PrivateFolder::temporaryFolder(QStringLiteral("Cantomelle"));
    QFile model(m_dictionary);
    if (!folder || !model.open(QIODevice::ReadOnly))
        return false;
    QByteArray dictionary = model.readAll();
    if (!dictionary.endsWith('\n'))
        dictionary += '\n';
    QSet<QString> added;
    for (const HintWord& word : words) {
        if (!modelPronunciation(word.written)) {
            dictionary += word.written.toUtf8() + ' ' + word.phones.toUtf8() + '\n';
            added.insert(word.written);
        }
    }
    {
        const auto file = privateFile(*folder, QStringLiteral("hint-words-XXXXXX.dict"), dictionary);
        if (!file || ps_load_dict(m_decoder, QFile::encodeName(file->fileName()).constData(), nullptr, nullptr) < 0)
            return false;
    }
    m_added = std::move(added);

    ngram_model_t* hintModel = nullptr;
    {
        const auto file
            = privateFile(*folder, QStringLiteral("hint-words-XXXXXX.arpa"), hintLanguageModel(words, hints));
        if (!file)
            return false;
        // The reader takes a reference to the decoder's log tables of its own, whatever its header
        // says: one more here would never be given back.
        hintModel = ngram_model_read(
            m_config, QFile::encodeName(file->fileName()).constData(), NGRAM_ARPA, ps_get_logmath(m_decoder));
    }
    ngram_model_t* modelSet = ps_get_lm(m_decoder, kModelSearch);
    ngram_model_t* modelLm = modelSet ? ngram_model_set_lookup(modelSet, ngram_model_set_current(modelSet)) : nullptr;
    if (!hintModel || !modelLm) {
        if (hintModel)
            ngram_model_free(hintModel);
        return false;
    }
    // The set and the search each hold their own references.
    ngram_model_t* models[] = { modelLm, hintModel };
    const char* names[] = { "model", "hints" };
    float32 weights[] = { 1 - kHintWeight, kHintWeight };
    ngram_model_t* hinted = ngram_model_set_init(m_config, models, const_cast<char**>(names), weights, 2);
    ngram_model_free(hintModel);
    if (!hinted)
        return false;
    const bool set = ps_set_lm(m_decoder, kHintSearch, hinted) == 0;
    ngram_model_free(hinted);
    m_hinted = set;
    return set;
}

void SphinxDecoder::dropHints()
{
    if (m_hinted) {
        ps_unset_search(m_decoder, kHintSearch);
        m_hinted = false;
    }
    // Back to the model's own words, so that no hint of before is left anywhere.
    if (!m_added.isEmpty()
        && ps_load_dict(m_decoder, QFile::encodeName(m_dictionary).constData(), nullptr, nullptr) == 0)
        m_added.clear();
}

std::optional<QString> SphinxDecoder::modelPronunciation(const QString& word) const
{
    if (m_added.contains(word))
        return std::nullopt;
    char* phones = ps_lookup_word(m_decoder, word.toUtf8().constData());
    if (!phones)
        return std::nullopt;
    QString found = QString::fromUtf8(phones);
    ckd_free(phones);
    return found;
}

bool SphinxDecoder::restart()
{
    // The stream's start forgets the noise estimate and the voice detector's state; the
    // utterance's start clears the search. The live cepstral mean survives both, and setting
    // it through its own call would not clear the frames it counts.
    ps_end_utt(m_decoder);
    ps_set_search(m_decoder, m_usesHints && m_hinted ? kHintSearch : kModelSearch);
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
    return segmented().value_or(SphinxUtterance{});
}

std::optional<SphinxUtterance> SphinxDecoder::segmented() const
{
    ps_seg_t* seg = ps_seg_iter(m_decoder);
    if (!seg)
        return std::nullopt;
    // Segment frames count from the start of the stream, not of the utterance.
    SphinxUtterance utterance;
    for (; seg; seg = ps_seg_next(seg)) {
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
    // The end's best path needs a lattice, which cannot be built when no end of sentence
    // leaves the search in the last frame (speech up to the end, as at a Stop): the whole
    // utterance would be lost. Then the words the search held just before the end stand.
    std::optional<SphinxUtterance> searched = segmented();
    ps_end_utt(m_decoder);
    SphinxUtterance closed = segmented().value_or(std::move(searched).value_or(SphinxUtterance{}));
    if (!closed.words.empty())
        m_closed.push_back(std::move(closed));
    ps_start_utt(m_decoder);
    m_lastPartial.clear();
}

} // namespace cantomelle
