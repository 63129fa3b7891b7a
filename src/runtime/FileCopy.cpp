#include "runtime/FileCopy.h"

#include "runtime/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace cantomelle {

bool copyRemainingBytes(int from, int to, const std::function<bool()>& goOn)
{
    std::vector<char> piece(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAllBytes(to, QByteArrayView(piece.data(), got)) || !goOn())
            return false;
    }
}

} // namespace cantomelle
