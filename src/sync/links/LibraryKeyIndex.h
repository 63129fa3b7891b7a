#pragma once

#include "store/LibraryData.h"
#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncValue.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// The items of each kind under their primary texts, in list order, kept beside a library while
// a pass changes it, so that finding a duplicate does not scan every item.
namespace cantomelle::LibrarySync {

class LibraryKeyIndex {
public:
    // Over a library whose identifiers are unique, as libraryValues requires.
    explicit LibraryKeyIndex(const LibraryData& library);

    // What duplicateItemID answers over the library followed, also passing over `besides`: the
    // answer once that item is gone.
    std::optional<QUuid> duplicateItemID(
        const QUuid& id, const SyncValue& value, const std::optional<QUuid>& besides = std::nullopt) const;
    // Whether the value may come in once `besides` is gone: no other item holds its key,
    // and a learned spelling new to the library only while fewer than the limit are held.
    bool canAdopt(const QUuid& id, const SyncValue& value, const std::optional<QUuid>& besides = std::nullopt) const;

    // Follow upsertItem and removeItem on the library.
    void upsert(const QUuid& id, const SyncValue& value);
    void remove(const QUuid& id);

private:
    struct Holder {
        qint64 place;
        QUuid id;
    };
    struct Entry {
        qint64 place;
        QString key;
    };
    // One list of the library: its items by identifier, and by key in list order. Places only
    // grow at the back and shrink at the front, so their order is the list's.
    struct Items {
        sync::UuidMap<Entry> entries;
        QHash<QString, std::vector<Holder>> holders;
        qint64 front = -1;
        qint64 back = 0;

        void add(const QUuid& id, qint64 place, const QString& key);
        void drop(const QUuid& id);
    };

    template <class Index> static auto itemsOf(Index& index, SyncValue::Kind kind) -> decltype(&index.m_words);
    static std::optional<QUuid> firstHolder(
        const Items& items, const QString& key, const QUuid& id, const std::optional<QUuid>& besides);

    Items m_words;
    Items m_snippets;
    Items m_spellings;
};

} // namespace cantomelle::LibrarySync
