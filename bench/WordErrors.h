#pragma once

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace cantomelle::bench {

// The word errors of recognised texts against what was said, summed over many: words compared
// without case and end marks, which the engines add.
class WordErrors {
public:
    void add(const QString& said, const QString& heard)
    {
        const QStringList reference = wordsOf(said);
        const QStringList hypothesis = wordsOf(heard);
        std::vector<qsizetype> row(std::size_t(hypothesis.size()) + 1);
        for (qsizetype j = 0; j <= hypothesis.size(); ++j)
            row[std::size_t(j)] = j;
        for (qsizetype i = 1; i <= reference.size(); ++i) {
            qsizetype diagonal = row[0];
            row[0] = i;
            for (qsizetype j = 1; j <= hypothesis.size(); ++j) {
                const qsizetype above = row[std::size_t(j)];
                row[std::size_t(j)] = std::min({ above + 1, row[std::size_t(j - 1)] + 1,
                    diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1) });
                diagonal = above;
            }
        }
        m_errors += row.back();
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
