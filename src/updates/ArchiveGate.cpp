/*
 * Judges an offered update by downloading its archive and checking it, and refuses by throwing out
 * of the coroutine. The feed's facts are tested first; then making the folder, checking the
 * archive and removing the folder run through runInBackground while the coroutine waits. The
 * archive serves the verdict alone and is thrown away even when it passes.
 */
#include "updates/ArchiveGate.h"

#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/JsonCoding.h"
#include "runtime/PrivateFolder.h"
#include "runtime/ReferenceDate.h"
#include "updates/ItemRefusalError.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

#include <exception>

namespace cantomelle {

namespace {

// An approval, and the check inside it, is over in minutes; a folder untouched for a day was
// left by a run that was killed. Anything younger may be another approval's, still at work.
constexpr double kStaleAfter = 86'400;

// Reads the entry's own time, not that of a link's target, and answers false when the entry cannot
// be read, so such an entry stays. The bound is inclusive: with now at 1,000,000, a time of
// 913,600 or earlier counts as untouched.
bool untouchedSince(const QString& path, double unixTime)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && double(st.st_mtim.tv_sec) <= unixTime;
}

// Clears what killed runs left in the temporary folder (nothing else cleans ~/.cache), then
// makes this approval's own folder. `now` is seconds since 1970.
QString makeApprovalFolder(const QString& temporary, double now)
{
    if (!PrivateFolder::ensure(temporary))
        throw UpdateFileError(QStringLiteral("the update folder is not a private folder"));
    // The pattern also matches the unpack folders of UpdateArchiveCheck, whose names start with
    // the same prefix, so those left by a killed run are swept here too.
    const QStringList leftovers
        = QDir(temporary).entryList(QStringList { ArchiveGate::folderPrefix + QLatin1Char('*') },
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        const QString path = temporary + QLatin1Char('/') + name;
        if (untouchedSince(path, now - kStaleAfter))
            PrivateFolder::removeTree(path);
    }
    const QString folder = temporary + QLatin1Char('/') + ArchiveGate::folderPrefix + uuidString(QUuid::createUuid());
    // mkdir fails when the name exists, even as a link, so the folder is new and open to its owner
    // only.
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
    // The dereferences of both optionals further down rely on this test.
    if (!facts.fileURL || !facts.edSignature)
        throw ItemRefusalError(UpdatePolicy::ItemRefusal::fileURL);
    const QString temporary = m_check.temporaryFolder();
    const double now = clock().date() + ReferenceDate::secondsFrom1970;
    QCoro::Task<QString> making = runInBackground([temporary, now] { return makeApprovalFolder(temporary, now); });
    const QString folder = co_await making;
    const QString archive = folder + QStringLiteral("/update.zip");
    // A handler may not contain co_await, so the error is kept here until the folder has been
    // removed.
    std::exception_ptr failed;
    try {
        QCoro::Task<void> fetching = m_download.fetch(*facts.fileURL, archive, m_check.maximumBytes);
        co_await fetching;
        // The worker gets its own copies of the check, the path and the facts.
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
