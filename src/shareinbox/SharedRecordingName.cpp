/*
 * Chooses a display name for a shared recording and turns a name into one that fits a single
 * folder entry. The two public functions are independent steps: the first may return separators or
 * an overlong name, which the second replaces or shortens. Both split off extensions by the same
 * rule.
 */
#include "shareinbox/SharedRecordingName.h"

#include "runtime/Text.h"

#include <QFileInfo>

namespace cantomelle {

namespace {

constexpr qsizetype longestName = 120;
// A shortened name has at most 100 + 1 + 10 = 111 characters, well within the limit.
constexpr qsizetype keptOfLongName = 100;
constexpr qsizetype longestKeptExtension = 10;

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The text after the name's last dot; empty without one, or when the dot starts the name.
QString pathExtension(const QString& name)
{
    // "a.m4a" gives "m4a", while ".m4a" and "a." both give nothing.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString withoutExtension(const QString& name)
{
    const QString extension = pathExtension(name);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

bool isReplaced(QStringView character)
{
    // The null character needs its explicit length, as a plain literal would end before it.
    if (character == u"/" || character == u":" || character == QStringView(u"\0", 1))
        return true;
    // Only the first unit is examined, so a carriage return and line feed that come as one
    // character give a single hyphen. The character must not be empty.
    switch (character.front().unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

QString sharedRecordingName(const std::optional<QString>& suggested, const QString& source,
    const std::optional<QString>& typeDescription)
{
    const QString file = lastComponent(source);
    const QString sourceExtension = pathExtension(file);
    if (suggested && !suggested->isEmpty()) {
        // With the source "x.m4a", "talk.M4A" stays as it is and "talk.v2" becomes "talk.v2.m4a".
        if (!sourceExtension.isEmpty() && pathExtension(*suggested).toLower() != sourceExtension.toLower())
            return *suggested + QLatin1Char('.') + sourceExtension;
        return *suggested;
    }
    if (!typeDescription)
        return file;
    if (withoutExtension(file) == *typeDescription) {
        return sourceExtension.isEmpty() ? QStringLiteral("Shared recording")
                                         : QStringLiteral("Shared recording.") + sourceExtension;
    }
    return file;
}

QString sanitizedInboxFileName(const QString& name)
{
    QString cleaned;
    for (const QStringView character : characters(name))
        cleaned += isReplaced(character) ? QStringView(u"-") : character;
    cleaned = cleaned.trimmed();
    // A dot that carries a combining mark is longer than one unit and stays.
    while (!cleaned.isEmpty() && firstGraphemeLength(cleaned) == 1 && cleaned.front() == QLatin1Char('.'))
        cleaned.remove(0, 1);
    if (graphemeCount(cleaned) > longestName) {
        const QString extension = pathExtension(cleaned);
        const QString kept = prefixGraphemes(withoutExtension(cleaned), keptOfLongName);
        const qsizetype extensionLength = graphemeCount(extension);
        // A name of 130 characters ending in ".m4a" keeps 100 and the extension, 104 in all. An
        // extension of more than 10 characters is dropped.
        cleaned = extensionLength > 0 && extensionLength <= longestKeptExtension ? kept + QLatin1Char('.') + extension : kept;
    }
    return cleaned.isEmpty() ? QStringLiteral("Recording") : cleaned;
}

} // namespace cantomelle
