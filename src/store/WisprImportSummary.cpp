/*
 * Builds the English sentence shown after an import. Counts become phrases, the phrases become a
 * list, and an empty list selects the sentence for an import that added nothing.
 */
#include "store/WisprImportSummary.h"

#include <QLocale>
#include <QStringList>

namespace cantomelle {

namespace {

// The plural only appends an "s", so pass nouns that form it that way. The number follows the
// default locale.
QString counted(qint64 count, const QString& noun)
{
    return QLocale().toString(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString countedList(const std::vector<std::pair<qint64, QString>>& counts)
{
    QStringList parts;
    for (const auto& [count, noun] : counts) {
        if (count > 0)
            parts << counted(count, noun);
    }
    // Joining covers none and one; taking the last part needs at least two. Counts of 2 words, 0
    // snippets and 1 note give "2 words and 1 note".
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString wisprImportSummaryText(const WisprImportCounts& counts)
{
    const QString added = countedList({ { counts.words, QStringLiteral("word") },
        { counts.snippets, QStringLiteral("snippet") }, { counts.dictations, QStringLiteral("dictation") },
        { counts.notes, QStringLiteral("note") } });
    QString sentence = added.isEmpty() ? QStringLiteral("Everything from Wispr Flow is already here. Nothing new to add.")
                                       : QStringLiteral("Imported ") + added + u'.';
    // This follows either sentence, so it also appears when nothing was added.
    if (counts.leftOut > 0)
        sentence += u' ' + counted(counts.leftOut, QStringLiteral("older dictation")) + QStringLiteral(" left out by your history setting.");
    return sentence;
}

} // namespace cantomelle
