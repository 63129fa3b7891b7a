#pragma once

#include "runtime/CancelToken.h"
#include "runtime/FileDescriptor.h"

#include <QString>

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVIOContext;

namespace cantomelle {

// A local file opened for demuxing with its streams probed. FFmpeg reads only the regular
// file checked here, through our own descriptor: a name can never select a protocol (a
// network address, a concatenation of other files), a device, a pipe or a folder, and the
// demuxer opens nothing beside it. Every read stops once the token is cancelled, and the
// probe reads at most `probeBytes`.
class LocalInput {
public:
    static constexpr std::int64_t probeBytes = 64 << 20;

    // Nothing when the file does not open as media within the probe's bound; throws
    // Cancelled once `token` is.
    static std::unique_ptr<LocalInput> open(const QString& path, const CancelToken& token);

    ~LocalInput();
    LocalInput(const LocalInput&) = delete;
    LocalInput& operator=(const LocalInput&) = delete;

    AVFormatContext* get() const { return m_context; }
    AVFormatContext* operator->() const { return m_context; }
    AVFormatContext& operator*() const { return *m_context; }

private:
    LocalInput(FileDescriptor fd, CancelToken token) : m_fd(std::move(fd)), m_token(std::move(token)) {}

    bool demux(const QString& path);
    static int read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    static int interrupted(void* opaque);

    FileDescriptor m_fd;
    CancelToken m_token;
    // While probing: what the probe may still read, and whether it asked for more.
    bool m_probing = true;
    std::int64_t m_probeLeft = probeBytes;
    bool m_probeCut = false;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_context = nullptr;
};

// The file holds a video stream with a decoder here that is not cover art.
bool hasPlayableVideo(const AVFormatContext& context);

} // namespace cantomelle
