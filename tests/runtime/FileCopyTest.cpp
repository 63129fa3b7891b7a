/*
 * Tests copying part of one open file to another, with the same body run for copyFileSpan and
 * copyFileSpanByReading, so that both keep to the same contract.
 */
#include "runtime/FileCopy.h"
#include "runtime/FileDescriptor.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace cantomelle;

namespace {

// One way of copying, as a plain function pointer, with a name for the test output.
struct CopyWay {
    const char* name;
    bool (*copy)(int from, ByteSpan span, int to);
};

class FileSpanCopyTest : public ::testing::TestWithParam<CopyWay> { };

// Both ways append at the destination's position, take only the span, and refuse a span
// that runs past the end of the source.
TEST_P(FileSpanCopyTest, AppendsTheSpanAndRefusesOnePastTheEnd)
{
    test::TemporaryFolder folder;
    const QByteArray source = QByteArray(3 << 20, 'a') + "middle" + QByteArray(100, 'z');
    const QString from = folder.file(QStringLiteral("from"));
    const QString to = folder.file(QStringLiteral("to"));
    {
        // The block closes the file, which writes out QFile's buffer before the source is opened
        // again.
        QFile file(from);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    FileDescriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    FileDescriptor out(::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(in.isOpen() && out.isOpen());
    ASSERT_TRUE(writeAllBytes(out.get(), "head:"));

    // Starts 5 bytes before "middle", so 11 bytes give "aaaaamiddle", taken from inside the
    // source.
    const qint64 start = (3 << 20) - 5;
    ASSERT_TRUE(GetParam().copy(in.get(), ByteSpan { start, 11 }, out.get()));
    // Goes back to offset 0, so the span decides where reading starts, not the end of the previous
    // copy.
    ASSERT_TRUE(GetParam().copy(in.get(), ByteSpan { 0, 3 << 20 }, out.get()));
    // Only 10 bytes are left from here, one fewer than asked for.
    EXPECT_FALSE(GetParam().copy(in.get(), ByteSpan { qint64(source.size()) - 10, 11 }, out.get()));
    out.close();

    QFile written(to);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // At least, not exactly: the refused copy may have written some bytes first. 16 is "head:"
    // plus the 11 bytes of the first span.
    ASSERT_GE(bytes.size(), 16 + (3 << 20));
    EXPECT_EQ(bytes.left(16), "head:aaaaamiddle");
    EXPECT_EQ(bytes.mid(16, 3 << 20), QByteArray(3 << 20, 'a'));
}

INSTANTIATE_TEST_SUITE_P(Ways, FileSpanCopyTest,
    ::testing::Values(CopyWay { "WithinTheKernel", copyFileSpan }, CopyWay { "ByReading", copyFileSpanByReading }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
