#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace cantomelle {

// The folder where shared recordings wait for the application, one folder per item named by
// its identifier, holding exactly one regular file. Nothing here throws or reports: a failure
// of the file system ends in nothing.
class ShareInbox {
public:
    explicit ShareInbox(QString root) : m_root(std::move(root)) {}

    const QString& root() const { return m_root; }

    // The item of a "cantomelle://import?item=<UUID>" link: scheme and host in any case, an
    // empty path or "/", and exactly one query item named "item".
    static std::optional<QUuid> itemID(const QUrl& url);
    // The item's one entry when it is a regular file and not a link.
    std::optional<QString> fileOf(const QUuid& item) const;
    // Removes the item's folder with everything in it; a failure is ignored.
    void remove(const QUuid& item) const;

private:
    QString itemFolder(const QUuid& item) const;

    QString m_root;
};

} // namespace cantomelle
