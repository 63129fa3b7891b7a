#include "updates/ArchiveGate.h"

#include "runtime/Background.h"
#include "runtime/JsonCoding.h"
#include "runtime/PrivateFolder.h"
#include "updates/ItemRefusalError.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

#include <exception>

namespace cantomelle {

namespace {

// Clears what earlier runs left in the temporary folder (nothing else cleans ~/.cache), then
// makes this approval's own folder.
QString makeApprovalFolder(const QString& temporary)
{
    if (!PrivateFolder::ensure(temporary))
        throw UpdateFileError(QStringLiteral("the update folder is not a private folder"));
    const QStringList leftovers
        = QDir(temporary).entryList(QStringList { ArchiveGate::folderPrefix + QLatin1Char('*') },
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers)
        PrivateFolder::removeTree(temporary + QLatin1Char('/') + name);
    const QString folder = temporary + QLatin1Char('/') + ArchiveGate::folderPrefix + uuidString(QUuid::createUuid());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
        throw UpdateFileError(QStringLiteral("the update folder cannot be made"));
    return folder;
}

} // namespace

ArchiveGate::ArchiveGate(UpdateArchiveCheck check, UpdateDownload download)
    : m_check(std::move(check)), m_download(std::move(download))
{
}

QCoro::Task<void> ArchiveGate::approve(UpdatePolicy::ItemFacts facts)
{
    if (const auto refused = UpdatePolicy::checkItem(facts))
        throw ItemRefusalError(*refused);
    if (facts.informationOnly)
        co_return;
    if (!facts.fileURL || !facts.edSignature)
        throw ItemRefusalError(UpdatePolicy::ItemRefusal::fileURL);
    const QString temporary = m_check.temporaryFolder();
    QCoro::Task<QString> making = runInBackground([temporary] { return makeApprovalFolder(temporary); });
    const QString folder = co_await making;
    const QString archive = folder + QStringLiteral("/update.zip");
    std::exception_ptr failed;
    try {
        QCoro::Task<void> fetching = m_download.fetch(*facts.fileURL, archive, m_check.maximumBytes);
        co_await fetching;
        auto check = [check = m_check, archive, facts] {
            check.check(archive, *facts.edSignature, facts.contentLength, facts.version);
        };
        QCoro::Task<void> checking = runInBackground(std::move(check));
        co_await checking;
    } catch (...) {
        failed = std::current_exception();
    }
    QCoro::Task<bool> removing = runInBackground([folder] { return PrivateFolder::removeTree(folder); });
    co_await removing;
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace cantomelle
