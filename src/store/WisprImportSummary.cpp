#include "store/WisprImportSummary.h"

#include <QLocale>
#include <QStringList>

namespace cantomelle {

namespace {

QString counted(qint64 count, const QString& noun)
{
    return QLocale().toString(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString wisprImportSummaryText(const WisprImportCounts& counts)
{
    QStringList parts;
    const std::pair<qint64, QString> kinds[] = { { counts.words, QStringLiteral("word") },
        { counts.snippets, QStringLiteral("snippet") }, { counts.dictations, QStringLiteral("dictation") },
        { counts.notes, QStringLiteral("note") } };
    for (const auto& [count, noun] : kinds) {
        if (count > 0)
            parts << counted(count, noun);
    }
    QString sentence;
    if (parts.isEmpty()) {
        sentence = QStringLiteral("Everything from Wispr Flow is already here. Nothing new to add.");
    } else {
        const QString last = parts.takeLast();
        sentence = QStringLiteral("Imported ") + (parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last) + u'.';
    }
    if (counts.leftOut > 0)
        sentence += u' ' + counted(counts.leftOut, QStringLiteral("older dictation")) + QStringLiteral(" left out by your history setting.");
    return sentence;
}

} // namespace cantomelle
