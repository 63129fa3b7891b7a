/*
 * Streams an archive into a partial file and gives it its final name only once the reply has been
 * judged. fetch creates the partial file on a worker, lets the exchange feed it through the write
 * callback, and passes the result to judge. settle then either syncs and renames the file or
 * deletes it. The partial file is shared between the callback and the workers, and its mutex
 * orders their use of the descriptor.
 */
#include "updates/UpdateDownload.h"

#include "runtime/Background.h"
#include "runtime/FileDescriptor.h"
#include "updates/UpdateDownloadFailure.h"
#include "updates/UpdatePolicy.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <limits>
#include <memory>
#include <mutex>

namespace cantomelle {

namespace {

using DownloadFailure = UpdateDownloadFailure;

// The file the body is streamed into. A piece may still be on its way when the exchange
// ends, so its write and the file's end take turns.
struct PartialFile {
    QString path;
    std::mutex mutex;
    FileDescriptor fd;

    // Gives false once settle has closed the descriptor, so a late piece cannot reach a file
    // already in its place.
    bool write(const QByteArray& piece)
    {
        std::lock_guard lock(mutex);
        return fd.isOpen() && writeAllBytes(fd.get(), piece);
    }
};

std::shared_ptr<PartialFile> createPartial(const QString& path)
{
    auto file = std::make_shared<PartialFile>();
    file->path = path;
    // O_EXCL refuses a name that already exists, so nothing left by another download is
    // overwritten or continued.
    file->fd = FileDescriptor(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file->fd.isOpen())
        throw UpdateFileError(QStringLiteral("the update download file cannot be made"));
    return file;
}

// Moves the complete file to its place, after a last look at its size; or removes it.
void settle(const std::shared_ptr<PartialFile>& file, const QString& destination, quint64 maximumBytes, bool keep)
{
    std::lock_guard lock(file->mutex);
    struct stat st { };
    const bool small = ::fstat(file->fd.get(), &st) == 0 && quint64(st.st_size) <= maximumBytes;
    // Synced before the rename, so that the final name does not appear ahead of the contents after
    // a crash. A file to be dropped is not synced.
    const bool synced = keep && small && ::fsync(file->fd.get()) == 0;
    file->fd.close();
    const QByteArray from = QFile::encodeName(file->path);
    // Both names lie in the same folder, so the rename is a single step and no half-written
    // archive is seen under the final name.
    if (synced && ::rename(from.constData(), QFile::encodeName(destination).constData()) == 0)
        return;
    ::unlink(from.constData());
    // The caller already holds the refusal it will throw, so a removal adds no error of its own.
    if (!keep)
        return;
    if (!small)
        throw DownloadFailure(DownloadFailure::Kind::tooLarge);
    throw UpdateFileError(QStringLiteral("the update download cannot be moved into place"));
}

// The exchange's refusals in the download's own terms; the rest passes on as it came.
[[noreturn]] void throwFailure(const HttpFailure& failed)
{
    switch (failed.kind) {
    case HttpFailure::Kind::tooLarge:
        throw DownloadFailure(DownloadFailure::Kind::tooLarge);
    case HttpFailure::Kind::redirected:
    case HttpFailure::Kind::wrongReplyUrl:
        throw DownloadFailure(DownloadFailure::Kind::redirected);
    case HttpFailure::Kind::badReply:
        // A bad reply without a status becomes status(0); one with a status goes on as a transport
        // error.
        if (failed.status == 0)
            throw DownloadFailure(DownloadFailure::Kind::status, 0);
        throw UpdateTransportError(failed);
    default:
        throw UpdateTransportError(failed);
    }
}

void judge(const HttpResult& result, const QUrl& address)
{
    if (!result)
        throwFailure(result.error());
    const int status = result->status;
    // Tested before the general case, so 302 and 304 read as redirected while 206 or 404 keep
    // their number.
    if (status >= 300 && status < 400)
        throw DownloadFailure(DownloadFailure::Kind::redirected);
    if (status != 200)
        throw DownloadFailure(DownloadFailure::Kind::status, status);
    // Even a 200 must come from the very address that was asked for.
    if (!UpdatePolicy::isArchiveURL(result->url) || result->url != address)
        throw DownloadFailure(DownloadFailure::Kind::redirected);
}

} // namespace

QCoro::Task<void> UpdateDownload::fetch(QUrl address, QString destination, quint64 maximumBytes) const
{
    if (!UpdatePolicy::isArchiveURL(address))
        throw DownloadFailure(DownloadFailure::Kind::url);
    const QString partialPath = destination + QStringLiteral(".download");
    QCoro::Task<std::shared_ptr<PartialFile>> creating
        = runInBackground([partialPath] { return createPartial(partialPath); });
    const std::shared_ptr<PartialFile> file = co_await creating;
    HttpRequest request;
    request.method = "GET";
    request.url = address;
    request.headers = { { "Accept-Encoding", "identity" } };
    // The limit is unsigned and the request's field is signed: a value above the signed range
    // would turn negative, so it is capped first. The default of 536,870,912 goes through
    // unchanged.
    request.replyLimit = qint64(std::min<quint64>(maximumBytes, quint64(std::numeric_limits<qint64>::max() - 1)));
    request.idleTimeout = idleTimeout;
    request.wholeTimeout = wholeTimeout;
    request.expectedReplyUrl = address;
    // The callback shares ownership, so the partial file outlives this coroutine if a piece is
    // still on its way.
    request.writeBody = [file](const QByteArray& piece) { return file->write(piece); };
    QCoro::Task<HttpResult> sending = m_exchange.send(std::move(request));
    const HttpResult result = co_await sending;
    std::exception_ptr refused;
    // The refusal is stored because the removal has to be awaited, which a handler does not allow.
    try {
        judge(result, address);
    } catch (...) {
        refused = std::current_exception();
    }
    if (refused) {
        QCoro::Task<void> removing
            = runInBackground([file, destination, maximumBytes] { settle(file, destination, maximumBytes, false); });
        // Awaited before the refusal is thrown on, so the partial file has been dealt with when
        // the caller hears of it.
        co_await removing;
        std::rethrow_exception(refused);
    }
    // A failure to move the file is thrown from here, so a normal return means the archive is at
    // its destination.
    QCoro::Task<void> moving
        = runInBackground([file, destination, maximumBytes] { settle(file, destination, maximumBytes, true); });
    co_await moving;
}

} // namespace cantomelle
