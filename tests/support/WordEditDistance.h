#pragma once

#include <QStringList>

#include <algorithm>
#include <vector>

namespace cantomelle::test {

// The fewest words substituted, inserted or deleted to turn what was said into what was heard:
// the numerator of a word error rate.
inline qsizetype wordEditDistance(const QStringList& said, const QStringList& heard)
{
    std::vector<qsizetype> row(std::size_t(heard.size()) + 1);
    for (qsizetype j = 0; j <= heard.size(); ++j)
        row[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= said.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min(
                { above + 1, row[std::size_t(j - 1)] + 1, diagonal + (said[i - 1] == heard[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace cantomelle::test
