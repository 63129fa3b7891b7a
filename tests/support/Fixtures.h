#pragma once

#include "runtime/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/resource.h>
#include <sys/types.h>

namespace cantomelle::test {

// Installs a manual clock for the test's lifetime. The clock object outlives every test, so
// a sleep cancelled while the fixture's members are destroyed can still remove its wake.
class ManualClockTest : public ::testing::Test {
protected:
    ManualClockTest() : clock(ManualClock::shared()) { clock.reset(); }
    void SetUp() override { m_previous = Clock::install(&clock); }
    void TearDown() override
    {
        runUntilIdle();
        Clock::install(m_previous);
    }

    ManualClock& clock;

private:
    Clock* m_previous = nullptr;
};

// A fresh private folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes `content` to the file `name` in the folder and answers its path.
    QString write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};

// Makes writes past `bytes` fail with EFBIG for the scope, the way a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// Tells whether a file was replaced (renamed over, or removed) since the watch began. The
// watch keeps the original open, so its inode cannot be reused by the replacement.
class FileReplacementWatch {
public:
    explicit FileReplacementWatch(const QString& path);
    ~FileReplacementWatch();
    FileReplacementWatch(const FileReplacementWatch&) = delete;
    FileReplacementWatch& operator=(const FileReplacementWatch&) = delete;

    bool replaced() const;

private:
    QString m_path;
    int m_fd = -1;
};

// UserDefaults over a file in its own temporary folder.
class TemporaryUserDefaults {
public:
    TemporaryUserDefaults() : m_defaults(std::make_unique<UserDefaults>(m_folder.file(QStringLiteral("defaults.json")))) {}
    UserDefaults& operator*() { return *m_defaults; }
    UserDefaults* operator->() { return m_defaults.get(); }
    UserDefaults* get() { return m_defaults.get(); }
    QString filePath() const { return m_folder.file(QStringLiteral("defaults.json")); }
    // A second instance over the same file, as after a restart.
    std::unique_ptr<UserDefaults> reopened() const { return std::make_unique<UserDefaults>(filePath()); }

private:
    TemporaryFolder m_folder;
    std::unique_ptr<UserDefaults> m_defaults;
};

// Sets an environment variable for the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
    bool m_had;
};

// The permission bits of the entry itself, never of a link's target.
mode_t modeOf(const QString& path);

// Sets the entry's own modification time (a link's own, never its target's) to a stored date.
bool setModificationDate(const QString& path, double date);

} // namespace cantomelle::test
