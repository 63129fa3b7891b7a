/*
 * Copies bytes between open descriptors, either up to the end of the source or for a given span. A
 * span is first tried with copy_file_range, and whatever is left once the kernel refuses goes
 * through pread and write. Interrupted calls are repeated.
 */
#include "runtime/FileCopy.h"

#include "runtime/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace cantomelle {

namespace {

constexpr std::size_t kPiece = 1 << 20;

// The kernel refuses to copy between these files, or between any: read and write instead.
bool kernelCopyRefused(int code)
{
    return code == EXDEV || code == ENOSYS || code == EOPNOTSUPP || code == EINVAL || code == EPERM;
}

} // namespace

bool copyRemainingBytes(int from, int to, const std::function<bool()>& goOn)
{
    std::vector<char> piece(kPiece);
    for (;;) {
        const ssize_t got = ::read(from, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Stopping through goOn leaves the pieces written so far in `to`.
        if (!writeAllBytes(to, QByteArrayView(piece.data(), got)) || !goOn())
            return false;
    }
}

bool copyFileSpanByReading(int from, ByteSpan span, int to)
{
    std::vector<char> piece(std::size_t(std::min<qint64>(span.size, kPiece)));
    while (span.size > 0) {
        const ssize_t got = ::pread(from, piece.data(), std::size_t(std::min<qint64>(span.size, kPiece)), span.offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read of zero bytes sets no errno, so the early end of the source gets one here.
            if (got == 0)
                errno = EIO;
            return false;
        }
        if (!writeAllBytes(to, QByteArrayView(piece.data(), got)))
            return false;
        span.offset += got;
        span.size -= got;
    }
    return true;
}

bool copyFileSpan(int from, ByteSpan span, int to)
{
    loff_t offset = span.offset;
    qint64 left = span.size;
    while (left > 0) {
        const ssize_t copied = ::copy_file_range(from, &offset, to, nullptr, std::size_t(left), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        // The kernel advances offset as left shrinks, so the fallback carries on in place: after 3
        // of 10 bytes from offset 100, it reads 7 from 103.
        if (copied < 0 && kernelCopyRefused(errno))
            return copyFileSpanByReading(from, ByteSpan { offset, left }, to);
        if (copied <= 0) {
            if (copied == 0)
                errno = EIO;
            return false;
        }
        left -= copied;
    }
    return true;
}

} // namespace cantomelle
