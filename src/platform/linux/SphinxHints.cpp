/*
 * Turns hint phrases into words with phones for the decoder. The hints are first split and
 * filtered; then the caller's lookup is asked for each word, and those neither it nor the cache
 * knows go to m_ipa in one batch, whose IPA is mapped to phones. The cache outlives the call and
 * is guarded by m_lock.
 */
#include "platform/linux/SphinxHints.h"

#include "platform/linux/EspeakIpa.h"
#include "platform/linux/IpaPhones.h"
#include "runtime/Logging.h"

#include <QSet>

namespace cantomelle {

namespace {
// A parenthesis would read as the mark of an alternative pronunciation, as in "word(2)", and a
// leading "<" or "[" as a filler, which the decoder drops from its results.
bool fitsDecoderFiles(const QString& word)
{
    static const QString kRefused = QStringLiteral("()[]<>");
    for (const QChar c : word) {
        if (kRefused.contains(c) || !c.isPrint())
            return false;
    }
    return true;
}
} // namespace

SphinxHints::SphinxHints() : SphinxHints(EspeakIpa())
{
}

SphinxHints::SphinxHints(Ipa ipa) : m_ipa(std::move(ipa))
{
}

QStringList SphinxHints::words(const QStringList& hints)
{
    QStringList words;
    QSet<QString> seen;
    for (const QString& hint : hints) {
        for (const QString& word : hint.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (fitsDecoderFiles(word) && !seen.contains(word)) {
                seen.insert(word);
                words.push_back(word);
            }
        }
    }
    return words;
}

std::vector<HintWord> SphinxHints::pronounce(const QStringList& words, const Lookup& lookup)
{
    std::vector<std::optional<QString>> phones;
    phones.reserve(std::size_t(words.size()));
    // Only the lookup sees lower case: "Kubernetes" is looked up as "kubernetes" but cached and
    // returned as written.
    for (const QString& word : words)
        phones.push_back(lookup(word.toLower()));

    QStringList unknown;
    {
        std::lock_guard guard(m_lock);
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (!phones[std::size_t(i)] && !m_pronounced.contains(words[i]))
                unknown.push_back(words[i]);
        }
    }
    if (!unknown.isEmpty()) {
        // Runs without the lock, so that other threads are not held up by a slow batch.
        const auto ipa = m_ipa(unknown);
        std::lock_guard guard(m_lock);
        ++m_ipaCalls;
        for (qsizetype i = 0; i < unknown.size(); ++i) {
            std::optional<QString> mapped;
            if (std::size_t(i) < ipa.size() && ipa[std::size_t(i)]) {
                if (const auto found = phonesFromIpa(*ipa[std::size_t(i)]))
                    mapped = found->join(QLatin1Char(' '));
            }
            // A failure is stored too, as an empty optional, so that later calls do not send the
            // word again.
            m_pronounced.insert(unknown[i], mapped);
        }
    }

    std::vector<HintWord> pronounced;
    int missing = 0;
    {
        std::lock_guard guard(m_lock);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const std::optional<QString> found
                = phones[std::size_t(i)] ? phones[std::size_t(i)] : m_pronounced.value(words[i]);
            if (found)
                pronounced.push_back({ words[i], *found });
            else
                ++missing;
        }
    }
    if (missing > 0)
        qCInfo(lcRecognition()).noquote() << QStringLiteral("Hint words without a pronunciation count=%1").arg(missing);
    return pronounced;
}

int SphinxHints::ipaCalls() const
{
    std::lock_guard guard(m_lock);
    return m_ipaCalls;
}

} // namespace cantomelle
