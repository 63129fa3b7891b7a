#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include "runtime/CancelToken.h"
#include "runtime/Result.h"

#include <optional>

namespace cantomelle {

// The folder where shared recordings wait for the application, one folder per item named by
// its identifier, holding exactly one regular file. Apart from storing, nothing here reports:
// a failure of the file system ends in nothing. No operation follows a symbolic link.
class ShareInbox {
public:
    enum class Failure { noFolder, unreadable };

    // Entries older than this are left over from a share that never reached an import.
    static constexpr double staleAfterSeconds = 900.0;

    explicit ShareInbox(QString root) : m_root(std::move(root)) {}

    // The inbox under the per-user data folder, or none when there is no such folder.
    static std::optional<ShareInbox> standard();

    const QString& root() const { return m_root; }

    // The item of a "cantomelle://import?item=<UUID>" link: scheme and host in any case, an
    // empty path or "/", and exactly one query item named "item".
    static std::optional<QUuid> itemID(const QUrl& url);
    // The link that hands `item` to the application.
    static QUrl handoffURL(const QUuid& item);

    // Copies the regular file `source` into a new item folder (folders 0700, the file 0600)
    // under `name`, cleaned, or the source's own file name. A link or anything but a regular
    // file is refused before anything is made; a failed or cancelled copy leaves no item behind.
    // Blocking: run it on a worker.
    Result<QUuid, Failure> storeSharedFile(const QString& source, const std::optional<QString>& name,
        const CancelToken& cancel = {}) const;

    // Dates the item's folder `now` (a stored date): the application took its link, and no prune
    // of either program removes it while it is imported.
    void markAccepted(const QUuid& item, double now) const;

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
