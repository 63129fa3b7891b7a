#pragma once

#include <QByteArrayView>

#include <chrono>
#include <optional>
#include <utility>

namespace cantomelle {

// Owns one open POSIX descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    void close();

private:
    int m_fd = -1;
};

// Writes every byte, repeating partial and interrupted writes. False on any other error or
// on a write that makes no progress.
bool writeAllBytes(int fd, QByteArrayView bytes);

// Reads exactly `size` bytes, repeating partial and interrupted reads. False on an error or
// an early end of file.
bool readExactly(int fd, char* buffer, qsizetype size);

// The size of the open file when it is a regular file with exactly one hard link, owned by
// this process's user: a link planted by someone else fails this.
std::optional<qint64> ownPlainFileSize(int fd);
// True when the open descriptor is a folder owned by this process's user.
bool isOwnFolder(int fd);

// Takes an exclusive advisory lock on the whole file, retrying while another holder keeps it
// for at most `patience`, so a caller on the main thread never waits without bound.
bool lockExclusively(int fd, std::chrono::milliseconds patience);

// Holds a lock taken with lockExclusively and releases it when it goes, before the
// descriptor it was taken on is closed.
class ExclusiveLock {
public:
    explicit ExclusiveLock(int fd) : m_fd(fd) {}
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int m_fd;
};

} // namespace cantomelle
