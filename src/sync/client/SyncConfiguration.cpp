#include "sync/client/SyncConfiguration.h"

#include "net/AccountError.h"
#include "personalize/WritingPreferenceFailure.h"
#include "sync/client/SyncClient.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

[[noreturn]] void refuse()
{
    throw AccountError(AccountError::Kind::invalidConfiguration);
}

// Absent, or this user's own folder itself rather than a link to one: the state file's
// folders are opened without following links, and another user's folder is never written.
bool usableFolder(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

} // namespace

bool SyncConfiguration::isValidFolderName(const QString& folderName)
{
    // The writing preferences sit beside the sync state in the same application folder, so
    // both folder names obey one rule.
    try {
        WritingPreferenceStore::folderURL(QStringLiteral("/"), folderName);
    } catch (const WritingPreferenceError&) {
        return false;
    }
    return true;
}

SyncConfiguration SyncConfiguration::standard(const QString& publishableKey, const QString& folderName,
    const QUrl& origin, const WritingPreferenceLocation& location, HttpExchange http)
{
    if (!isValidFolderName(folderName) || location.applicationSupport.isEmpty())
        refuse();
    const QString application = location.applicationSupport + u'/' + folderName;
    const QString root = application + QStringLiteral("/personal-sync-v1");
    if (!usableFolder(application) || !usableFolder(root))
        refuse();
    SyncConfiguration configuration;
    configuration.root = QUrl::fromLocalFile(root);
    configuration.origin = origin;
    configuration.transport = [publishableKey, origin, http](const CloudEditingSession& session) {
        return SyncClient::makeTransport(session, publishableKey, origin, http);
    };
    return configuration;
}

} // namespace cantomelle
