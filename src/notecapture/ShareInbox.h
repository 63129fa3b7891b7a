#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The folder where shared recordings wait for the application, one folder per item named by
// its identifier, holding exactly one regular file. Nothing here throws or reports: a failure
// of the file system ends in nothing. No operation follows a symbolic link.
class ShareInbox {
public:
    // Entries older than this are left over from a share that never reached an import.
    static constexpr double staleAfterSeconds = 900.0;

    explicit ShareInbox(QString root) : m_root(std::move(root)) {}

    // The inbox under the per-user data folder, or none when there is no such folder.
    static std::optional<ShareInbox> standard();

    const QString& root() const { return m_root; }

    // The item of a "cantomelle://import?item=<UUID>" link: scheme and host in any case, an
    // empty path or "/", and exactly one query item named "item".
    static std::optional<QUuid> itemID(const QUrl& url);
    // The item's one entry when the item is a real folder and the entry a regular file.
    std::optional<QString> fileOf(const QUuid& item) const;
    // Removes the item's folder with everything in it; a failure is ignored.
    void remove(const QUuid& item) const;
    // Removes every entry of the root whose name is no item identifier, and every item older
    // than 900 seconds, apart from the items in `importing`. `now` is a stored date. Age is measured from the
    // newest change of the entry or of anything directly in it: the file system may keep no
    // creation time, and an item being written is not stale.
    void pruneStaleItems(double now, const QList<QUuid>& importing = {}) const;

private:
    QString itemFolder(const QUuid& item) const;

    QString m_root;
};

} // namespace cantomelle
