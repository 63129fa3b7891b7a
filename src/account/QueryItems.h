#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace cantomelle {

// One "name=value" of a URL's query; a bare name has no value.
struct QueryItem {
    QString name;
    std::optional<QString> value;
};

// The query's items in order, names and values percent-decoded unless `decoded` is false;
// none for a URL without a query or with an empty one.
std::vector<QueryItem> queryItems(const QUrl& url, bool decoded = true);
// The same for a query as written, before anything normalised its escapes.
std::vector<QueryItem> queryItems(QStringView query, bool decoded);

// The value of the one item named `name`; nothing when none or several have that name.
std::optional<QString> queryItemValue(const QString& name, const std::vector<QueryItem>& items);

} // namespace cantomelle
