#pragma once

#include "runtime/JsonValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace cantomelle::SpokenEmoji {

// The catalog file's content. Every key is required; decoding is all or nothing.
struct Variant {
    QString glyph;

    static Variant fromJson(const JsonValue& json);
};

struct Item {
    QString id; // stable: skin-tone choices are stored under it
    QString name;
    QString glyph;
    std::vector<Variant> variants;

    static Item fromJson(const JsonValue& json);
};

struct List {
    std::vector<Item> items;

    // Throws JsonDecodingError.
    static List fromJson(const JsonValue& json);
};

// An item as the lookup holds it.
struct Named {
    QString id;
    QString name;
    QString glyph;
    QStringList variants; // glyphs, in file order
};

// The catalog entries with their lookups by normalised name and by glyph; where two entries
// share a key, the first in catalog order wins.
class Catalog {
public:
    Catalog() = default;
    explicit Catalog(const List& list);

    const std::vector<Named>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

    const Named* byName(const QString& normalizedName) const;
    // A base glyph or any of its variants.
    const Named* byGlyph(const QString& glyph) const;

private:
    const Named* entryAt(const QHash<QString, std::size_t>& index, const QString& key) const;

    std::vector<Named> m_entries;
    QHash<QString, std::size_t> m_byName;
    QHash<QString, std::size_t> m_byGlyph;
};

// The catalog in the file, or an empty one when the file is missing, unreadable or does not
// decode; nothing is reported, names then come from the built-in table alone.
Catalog loadCatalog(const QString& path);

// The catalog shipped with the application, loaded on first use.
const Catalog& catalog();

} // namespace cantomelle::SpokenEmoji
