#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "net/HttpExchange.h"
#include "personalize/WritingPreferenceStore.h"
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncTransport.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace cantomelle {

// The two transports of one signed-in session.
struct SyncTransports {
    SyncTransport transport;
    SyncControlTransport controls;
};

// Where every account's sync state lives and how a session reaches the backend's sync
// procedures.
struct SyncConfiguration {
    // Holds one folder per account, named by the account's id in lower case.
    QUrl root;
    // The backend's https origin, without a trailing "/".
    QUrl origin;
    // Turns a session into its transports; throws what the transports refuse.
    std::function<SyncTransports(const CloudEditingSession& session)> transport;

    // `<application data>/<folderName>/personal-sync-v1`, with transports that send to `origin`
    // with `publishableKey` over `http`. Throws AccountError(invalidConfiguration) for a folder
    // name that is not 1 to 200 ASCII letters, digits, "." or "-" (or is "." or ".."), and for
    // a root or application folder that exists as a link, not as a folder, or as another
    // user's. Creates nothing on disk.
    static SyncConfiguration standard(const QString& publishableKey, const QString& folderName, const QUrl& origin,
        const WritingPreferenceLocation& location = WritingPreferenceLocation::standard(),
        HttpExchange http = HttpExchange());

    static bool isValidFolderName(const QString& folderName);
};

} // namespace cantomelle
