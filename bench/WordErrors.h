#pragma once

#include "support/WordEditDistance.h"

#include <QRegularExpression>
#include <QStringList>

namespace cantomelle::bench {

// The word errors of recognised texts against what was said, summed over many: words compared
// without case and end marks, which the engines add.
class WordErrors {
public:
    void add(const QString& said, const QString& heard)
    {
        const QStringList reference = wordsOf(said);
        const QStringList hypothesis = wordsOf(heard);
        m_errors += test::wordEditDistance(reference, hypothesis);
        m_words += reference.size();
    }

    double rate() const { return m_words > 0 ? double(m_errors) / double(m_words) : 0; }
    double referenceWords() const { return double(m_words); }

private:
    static QStringList wordsOf(const QString& text)
    {
        static const QRegularExpression endMark(QStringLiteral("[.,?!](?=\\s|$)"));
        static const QRegularExpression space(QStringLiteral("\\s+"));
        return QString(text).remove(endMark).toLower().split(space, Qt::SkipEmptyParts);
    }

    qsizetype m_errors = 0;
    qsizetype m_words = 0;
};

} // namespace cantomelle::bench
