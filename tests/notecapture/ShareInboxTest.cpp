/*
 * Checks which import links name an item and which item folders yield a file. The link cases call
 * the static itemID on a parsed URL and need no inbox object. The folder cases share a fixture
 * that lays out an item folder below a temporary root, asks the inbox for its file and removes the
 * folder before the next layout is built. Both halves use one identifier, as the query value of
 * the accepted links and as the folder's name on disk.
 */
#include "notecapture/ShareInbox.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Spelled in capitals without braces, and used as the folder name exactly so. QUuid::toString()
// gives lower case in braces by default, so on a case-sensitive file system the inbox must look
// for this spelling to find the folder.
const char* const kItem = "6B29FC40-CA47-1067-B31D-00DD010662DA";

struct LinkCase {
    const char* name;
    const char* url;
    bool accepted;
};

class ShareInboxLinks : public ::testing::TestWithParam<LinkCase> { };

TEST_P(ShareInboxLinks, NameAnItemOnlyInTheirOneForm)
{
    const auto item = ShareInbox::itemID(QUrl(QString::fromUtf8(GetParam().url)));
    if (GetParam().accepted) {
        EXPECT_EQ(item, QUuid::fromString(QLatin1String(kItem)));
    } else {
        EXPECT_EQ(item, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareInboxLinks,
    ::testing::Values(LinkCase { "canonical", "cantomelle://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA", true },
        LinkCase { "capitalsAndSlash", "CANTOMELLE://IMPORT/?item=6B29FC40-CA47-1067-B31D-00DD010662DA", true },
        LinkCase { "lowerCaseHex", "cantomelle://import?item=6b29fc40-ca47-1067-b31d-00dd010662da", true },
        LinkCase { "itemInCapitals", "cantomelle://import?ITEM=6B29FC40-CA47-1067-B31D-00DD010662DA", false },
        LinkCase { "itemTwice",
            "cantomelle://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA&item=6B29FC40-CA47-1067-B31D-00DD010662DA",
            false },
        LinkCase { "secondQueryItem", "cantomelle://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA&x=1", false },
        LinkCase { "otherPath", "cantomelle://import/other?item=6B29FC40-CA47-1067-B31D-00DD010662DA", false },
        LinkCase { "emptyValue", "cantomelle://import?item=", false },
        LinkCase { "noHost", "cantomelle:import?item=6B29FC40-CA47-1067-B31D-00DD010662DA", false },
        LinkCase { "otherHost", "cantomelle://auth?item=6B29FC40-CA47-1067-B31D-00DD010662DA", false },
        LinkCase { "otherScheme", "https://import?item=6B29FC40-CA47-1067-B31D-00DD010662DA", false }),
    [](const auto& info) { return std::string(info.param.name); });

class ShareInboxTest : public ::testing::Test {
protected:
    QString itemFolder() const { return inbox.root() + QLatin1Char('/') + QLatin1String(kItem); }
    QUuid item() const { return QUuid::fromString(QLatin1String(kItem)); }
    // Leaves an empty file, closed when the function returns. A failed ASSERT_TRUE here ends this
    // helper but not the test that called it.
    void put(const QString& name) const
    {
        QDir().mkpath(itemFolder());
        QFile file(itemFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Declared before the inbox, whose root is built from it, and therefore destroyed after it.
    TemporaryFolder folder;
    ShareInbox inbox { folder.file(QStringLiteral("group/ShareInbox")) };
};

TEST_F(ShareInboxTest, AnItemHoldingOneRegularFileGivesThatFile)
{
    put(QStringLiteral("Weekly call.m4a"));
    EXPECT_EQ(inbox.fileOf(item()), itemFolder() + QStringLiteral("/Weekly call.m4a"));
    inbox.remove(item());
    EXPECT_FALSE(QDir(itemFolder()).exists());
    // Removing an item that is already gone must do no harm.
    inbox.remove(item());
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);
}

TEST_F(ShareInboxTest, AnythingElseInTheItemGivesNoFile)
{
    put(QStringLiteral("Weekly call.m4a"));
    // A hidden file counts as a second file, so the item no longer holds exactly one.
    put(QStringLiteral(".hidden"));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);

    // Each layout starts from an empty item. With the two files left behind, the next check would
    // pass for the wrong reason.
    inbox.remove(item());
    QDir().mkpath(itemFolder() + QStringLiteral("/folder"));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);

    inbox.remove(item());
    QDir().mkpath(itemFolder());
    const QString target = folder.file(QStringLiteral("elsewhere.m4a"));
    // The temporary QFile creates the target and closes it at the end of the statement.
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, itemFolder() + QStringLiteral("/link.m4a")));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);
    inbox.remove(item());
    // Removing the item must delete the link itself and leave the file it points to.
    EXPECT_TRUE(QFile::exists(target));
}

} // namespace
