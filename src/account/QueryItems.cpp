/*
 * Splits a query into its items and looks one up by name. The URL overload hands its encoded query
 * to the text overload, so both share one set of rules.
 */
#include "account/QueryItems.h"

#include <QList>

namespace cantomelle {

std::vector<QueryItem> queryItems(const QUrl& url, bool decoded)
{
    const QString query = url.query(QUrl::FullyEncoded);
    return queryItems(QStringView(query), decoded);
}

std::vector<QueryItem> queryItems(QStringView query, bool decoded)
{
    std::vector<QueryItem> items;
    // Splitting an empty text would give one item with an empty name.
    if (query.isEmpty())
        return items;
    const auto decode
        = [decoded](QStringView text) { return decoded ? QUrl::fromPercentEncoding(text.toUtf8()) : text.toString(); };
    // The split comes before decoding, so an escaped "%26" stays inside its value.
    for (const QStringView part : query.split(QLatin1Char('&'))) {
        // Only the first "=" divides: "a=b=c" has the value "b=c", "a=" an empty value and "a"
        // none.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            items.push_back({ decode(part), std::nullopt });
        else
            items.push_back({ decode(part.left(equals)), decode(part.mid(equals + 1)) });
    }
    return items;
}

std::optional<QString> queryItemValue(const QString& name, const std::vector<QueryItem>& items)
{
    const QueryItem* found = nullptr;
    for (const QueryItem& item : items) {
        if (item.name != name)
            continue;
        // A repeated name is ambiguous, so neither value is chosen.
        if (found)
            return std::nullopt;
        found = &item;
    }
    return found ? found->value : std::nullopt;
}

} // namespace cantomelle
