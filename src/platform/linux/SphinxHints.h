#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace cantomelle {

// One word of the hints as the decoder knows it: the written form ("Kubernetes") and its
// phones in the model's set ("K Y UW B ER N IY T S").
struct HintWord {
    QString written;
    QString phones;
};

// Pronunciations of the words of recognition hints, shared by every decoder of the run. A word
// the model's dictionary holds keeps its entry; any other is pronounced by espeak-ng, once per
// written form for the run. Any thread; blocking.
class SphinxHints {
public:
    // IPA for each word, in order (EspeakIpa).
    using Ipa = std::function<std::vector<std::optional<QString>>(const QStringList&)>;
    // The model dictionary's phones for a lower-cased word, if it has the word.
    using Lookup = std::function<std::optional<QString>(const QString&)>;

    SphinxHints();
    explicit SphinxHints(Ipa ipa);

    // The distinct words of `hints` in their order, split at spaces. A word the decoder's files
    // cannot hold (brackets, parentheses) is left out.
    static QStringList words(const QStringList& hints);

    // Each word with a pronunciation, in order; the others are left out and only counted.
    std::vector<HintWord> pronounce(const QStringList& words, const Lookup& lookup);

    // Batches sent to espeak-ng (for tests).
    int ipaCalls() const;

private:
    Ipa m_ipa;
    mutable std::mutex m_lock;
    QHash<QString, std::optional<QString>> m_pronounced;
    int m_ipaCalls = 0;
};

} // namespace cantomelle
