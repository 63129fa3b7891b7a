// Pastes "world" into the editor's field while the user's clipboard holds "A", keeping the
// saved clipboard in the given file, and kills itself with SIGKILL the moment the paste is
// posted, as a crash would.
//
// Usage: input_paste_child <kept clipboard file> <folder for its temporary files>

#include "KeptPasteFixture.h"

#include "support/ChildProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace cantomelle::test {
namespace {

QString g_keptFile;

class PasteCrashChild : public KeptPasteFixture {
protected:
    void SetUp() override
    {
        keptFile = g_keptFile;
        KeptPasteFixture::SetUp();
    }
};

TEST_F(PasteCrashChild, DiesAsThePasteIsPosted)
{
    keyboard.onPost = [](PasteKeys) { ::kill(::getpid(), SIGKILL); };
    insert(QStringLiteral("world"));
    FAIL() << "the paste was never posted";
}

} // namespace
} // namespace cantomelle::test

int main(int argc, char** argv)
{
    return cantomelle::test::runChildTests(argc, argv, 1, [](const QList<QByteArray>& arguments) {
        cantomelle::test::g_keptFile = QFile::decodeName(arguments.at(0));
    });
}
