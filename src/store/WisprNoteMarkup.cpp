/*
 * Reduces markup to text in a fixed order: line ends, remaining tags, entities, then runs of blank
 * lines. Content is classed by its first character after trimming.
 */
#include "store/WisprNoteMarkup.h"

#include "runtime/Regex.h"

#include <array>
#include <utility>

namespace cantomelle {

QString strippedNoteMarkup(const QString& content)
{
    const QString text = content.trimmed();
    if (text.isEmpty() || text.startsWith(u'{') || text.startsWith(u'['))
        return {};
    if (!text.startsWith(u'<'))
        return text;
    static const Regex lineEnds(QStringLiteral("<br\\s*/?>|</p>|</div>|</li>|</h[1-6]>"), Regex::CaseInsensitive);
    static const Regex tags(QStringLiteral("<[^>]*>"));
    static const Regex blankRuns(QStringLiteral("\\n{3,}"));
    // Closing tags must become line breaks before the general pattern deletes every tag, or
    // paragraphs would run together.
    QString plain = tags.replaceAll(lineEnds.replaceAll(text, QStringLiteral("\n")), QString());
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 6> entities { {
        { QLatin1StringView("&nbsp;"), QLatin1StringView(" ") },
        { QLatin1StringView("&lt;"), QLatin1StringView("<") },
        { QLatin1StringView("&gt;"), QLatin1StringView(">") },
        { QLatin1StringView("&quot;"), QLatin1StringView("\"") },
        { QLatin1StringView("&#39;"), QLatin1StringView("'") },
        { QLatin1StringView("&amp;"), QLatin1StringView("&") },
    } };
    // Entities follow the tags, so an escaped "&lt;b&gt;" survives as "<b>". The ampersand comes
    // last, so "&amp;lt;" ends as "&lt;" and is not decoded twice.
    for (const auto& [entity, character] : entities)
        plain.replace(entity, character);
    return blankRuns.replaceAll(plain, QStringLiteral("\n\n")).trimmed();
}

} // namespace cantomelle
