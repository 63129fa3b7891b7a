#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <set>

namespace cantomelle {

// What imports from Wispr Flow have seen, so that a repeated import adds nothing twice and
// a deleted entry never comes back. Kept as "wispr-import-receipt.json" in the library folder.
struct WisprImportReceipt {
    // Every word and snippet seen by an import.
    std::set<QUuid> dictionaryIDs;
    // Every note seen by a full import.
    std::set<QUuid> noteIDs;
    // Every dictation a full import took in within the retention setting.
    std::set<QUuid> historyIDs;

    static QString path(const QString& libraryFolder);
    // Blocking. A missing, unreadable or undecodable receipt reads as empty.
    static WisprImportReceipt read(const QString& libraryFolder);
    // Blocking; a failure is dropped, as the imports never fail for it.
    void write(const QString& libraryFolder) const;
};

} // namespace cantomelle
