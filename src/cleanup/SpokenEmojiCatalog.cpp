/*
 * Reads the emoji catalog from JSON and indexes it by normalised name and by glyph. loadCatalog()
 * parses and decodes the file, and the Catalog constructor flattens the result into entries whose
 * positions the two indexes store. Lookups return pointers into the catalog's own entries, so they
 * are valid only while that catalog lives.
 */
#include "cleanup/SpokenEmojiCatalog.h"

#include "cleanup/SpokenEmoji.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"

#include <QFile>

namespace cantomelle::SpokenEmoji {

namespace {

const QString shippedCatalogPath = QStringLiteral(":/cleanup/emoji-catalog.json");
// The shipped file is about 200 KB; anything far larger is not a catalog.
constexpr qint64 maxCatalogBytes = 8 * 1024 * 1024;

void keepFirst(QHash<QString, std::size_t>& index, const QString& key, std::size_t entry)
{
    // QHash::insert() replaces an existing value, so without this test the last entry with a key
    // would win.
    if (!index.contains(key))
        index.insert(key, entry);
}

} // namespace

Variant Variant::fromJson(const JsonValue& json)
{
    return {JsonObjectReader(json).string("glyph")};
}

Item Item::fromJson(const JsonValue& json)
{
    const JsonObjectReader reader(json);
    return {reader.string("id"), reader.string("name"), reader.string("glyph"),
            reader.list<Variant>("variants", Variant::fromJson)};
}

List List::fromJson(const JsonValue& json)
{
    return {JsonObjectReader(json).list<Item>("items", Item::fromJson)};
}

Catalog::Catalog(const List& list)
{
    m_entries.reserve(list.items.size());
    for (const Item& item : list.items) {
        Named named{item.id, item.name, item.glyph, {}};
        for (const Variant& variant : item.variants)
            named.variants << variant.glyph;
        // This is the position the entry will get from push_back() below. The push comes last
        // because it moves the strings that the indexing still reads.
        const std::size_t index = m_entries.size();
        keepFirst(m_byName, normalizedName(named.name), index);
        keepFirst(m_byGlyph, named.glyph, index);
        for (const QString& variant : named.variants)
            keepFirst(m_byGlyph, variant, index);
        m_entries.push_back(std::move(named));
    }
}

const Named* Catalog::entryAt(const QHash<QString, std::size_t>& index, const QString& key) const
{
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &m_entries[*it];
}

const Named* Catalog::byName(const QString& normalizedName) const
{
    return entryAt(m_byName, normalizedName);
}

const Named* Catalog::byGlyph(const QString& glyph) const
{
    return entryAt(m_byGlyph, glyph);
}

Catalog loadCatalog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxCatalogBytes)
        return {};
    // Asking for one byte more than the limit shows when the data is longer than the size reported
    // above.
    const QByteArray bytes = file.read(maxCatalogBytes + 1);
    if (bytes.size() > maxCatalogBytes)
        return {};
    const auto json = JsonDocument::parse(bytes);
    if (!json)
        return {};
    try {
        return Catalog(List::fromJson(json->root()));
    } catch (const JsonDecodingError&) {
        return {};
    }
}

const Catalog& catalog()
{
    // The file is loaded once; if that fails, the empty catalog is kept until the program ends.
    static const Catalog shipped = loadCatalog(shippedCatalogPath);
    return shipped;
}

} // namespace cantomelle::SpokenEmoji
