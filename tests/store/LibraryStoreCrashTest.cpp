#include "LibraryStoreFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace cantomelle;

namespace {

// Runs the crash child until it kills itself; answers its wait status.
int runChild(const QString& library, const QString& log, unsigned seed)
{
    const QByteArray program = CANTOMELLE_STORE_CRASH_CHILD;
    const QByteArray libraryArg = QFile::encodeName(library);
    const QByteArray logArg = QFile::encodeName(log);
    const QByteArray seedArg = QByteArray::number(seed);
    char* argv[] = { const_cast<char*>(program.constData()), const_cast<char*>(libraryArg.constData()),
        const_cast<char*>(logArg.constData()), const_cast<char*>(seedArg.constData()), nullptr };
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

// What the log says was stored: 'C' checkpointed, 'D' committed in final form.
std::map<QUuid, char> loggedDictations(const QString& log)
{
    std::map<QUuid, char> out;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.size() < 3)
            continue;
        char& kind = out[QUuid::fromString(QLatin1String(line.mid(2)))];
        kind = std::max(kind, line[0]);
    }
    return out;
}

using LibraryStoreCrashTest = test::LibraryStoreTest;

TEST_F(LibraryStoreCrashTest, EveryStoredDictationSurvivesAKillAtAnyPoint)
{
    const QString log = libraryFolder() + QStringLiteral("-log");
    std::random_device entropy;
    for (int round = 0; round < 16; ++round) {
        const unsigned seed = entropy();
        SCOPED_TRACE(testing::Message() << "round " << round << " seed " << seed);
        const int status = runChild(libraryPath(), log, seed);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        auto store = open();
        ASSERT_TRUE(store->readable() && store->privacyReadable() && store->recoveryReadable());
        EXPECT_FALSE(store->error());
        std::map<QUuid, const CaptureResult*> history;
        for (const CaptureResult& capture : store->data().history)
            EXPECT_TRUE(history.emplace(capture.id, &capture).second) << "stored twice";
        for (const auto& [id, kind] : loggedDictations(log)) {
            const auto found = history.find(id);
            ASSERT_NE(found, history.end())
                << (kind == 'D' ? "committed " : "checkpointed ") << id.toString().toStdString();
            if (kind == 'D') {
                EXPECT_EQ(found->second->cleanupState, QStringLiteral("cleaned"));
            }
        }
        // What the launch recovered is on disk too.
        if (exists(libraryPath())) {
            EXPECT_EQ(libraryOnDisk(), store->data());
        } else {
            EXPECT_TRUE(history.empty());
        }
    }
}

} // namespace
