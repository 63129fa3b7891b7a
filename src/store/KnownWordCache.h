#pragma once

#include <QHash>
#include <QString>

namespace cantomelle {

class SpellChecker;

// The spell checker's answers per word, for the near-miss repair. Emptied whole when it is
// full, before the next answer is kept.
class KnownWordCache {
public:
    static constexpr qsizetype kCapacity = 8192;

    explicit KnownWordCache(SpellChecker& checker) : m_checker(checker) { }

    // True when the checker finds no misspelling in the word in "en_US".
    bool isKnownWord(const QString& word);

    qsizetype size() const { return m_answers.size(); }

private:
    SpellChecker& m_checker;
    QHash<QString, bool> m_answers;
};

} // namespace cantomelle
