#pragma once

#include "platform/SpellChecker.h"

#include <QSet>
#include <QStringList>

namespace cantomelle::test {

// A spell checker with a word list of its own, for one language ("en_US"). Like a real
// dictionary, a lower-case word is also known capitalised or in capitals, while a word
// listed with a capital ("Paris") is not known in lower case. Records every text asked.
class FakeSpellChecker final : public SpellChecker {
public:
    // Knows a few common English words (see the source) and the given ones.
    explicit FakeSpellChecker(const QStringList& moreKnownWords = {});

    void addKnownWords(const QStringList& words);

    std::optional<TextRange> firstMisspelledRange(const QString& text, const QString& language) override;

    // Every text asked about, in order.
    QStringList asked;

private:
    bool knows(const QString& word) const;

    QSet<QString> m_known;
};

} // namespace cantomelle::test
