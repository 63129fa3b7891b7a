/*
 * Checks which links name an inbox item, which item folders yield a file, what pruning deletes and
 * which files count as recordings. The link cases only parse text, while the other cases build
 * real entries under a temporary folder. The pruning fixture extends the plain inbox fixture,
 * dates its entries relative to kNow and passes that same instant to the prune, so ages are
 * measured against a fixed time and not the clock. Entries have to be created first and dated
 * afterwards, because creating a file also changes the date of the folder around it.
 */
#include "shareinbox/AudiovisualRecording.h"
#include "shareinbox/ShareInbox.h"
#include "runtime/ReferenceDate.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Serves both as link text and as a folder name. Tests build the folder path from this string
// while the inbox builds it from the QUuid, so the spelling must match the inbox's own upper-case
// form without braces.
const char* const kItem = "6B29FC40-CA47-1067-B31D-00DD010662DA";

struct LinkCase {
    // Becomes the suffix of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores.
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
    // Makes the item folder when needed, so two calls leave two files in one item. A failed ASSERT
    // returns from this helper only; the calling test goes on.
    void put(const QString& name) const
    {
        QDir().mkpath(itemFolder());
        QFile file(itemFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Declared before `inbox`, whose root is built from its path. The root itself is not created
    // here; the tests that need it make it.
    TemporaryFolder folder;
    ShareInbox inbox { folder.file(QStringLiteral("group/ShareInbox")) };
};

TEST_F(ShareInboxTest, AnItemHoldingOneRegularFileGivesThatFile)
{
    put(QStringLiteral("Weekly call.m4a"));
    EXPECT_EQ(inbox.fileOf(item()), itemFolder() + QStringLiteral("/Weekly call.m4a"));
    inbox.remove(item());
    EXPECT_FALSE(QDir(itemFolder()).exists());
    // Removing an item that is already gone must do nothing, so callers need not check first.
    inbox.remove(item());
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);
}

TEST_F(ShareInboxTest, AnythingElseInTheItemGivesNoFile)
{
    put(QStringLiteral("Weekly call.m4a"));
    // The hidden file counts as a second entry. With two entries there is no single recording to
    // hand over, so neither is returned.
    put(QStringLiteral(".hidden"));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);

    inbox.remove(item());
    QDir().mkpath(itemFolder() + QStringLiteral("/folder"));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);

    inbox.remove(item());
    QDir().mkpath(itemFolder());
    // The target lies outside the item. A link is not accepted as the item's regular file, and
    // removing the item deletes the link but leaves what it points to.
    const QString target = folder.file(QStringLiteral("elsewhere.m4a"));
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, itemFolder() + QStringLiteral("/link.m4a")));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);
    inbox.remove(item());
    EXPECT_TRUE(QFile::exists(target));
}

// Stored dates of the test: the entries are dated relative to this instant.
constexpr double kNow = 800'000'000.0;

// Sets the entry's own change time (a link's own, never its target's) to `age` before kNow.
void age(const QString& path, double seconds)
{
    ASSERT_TRUE(setModificationDate(path, kNow - seconds));
}

class ShareInboxPruning : public ShareInboxTest {
protected:
    QString entry(const char* name) const { return inbox.root() + QLatin1Char('/') + QLatin1String(name); }
    // An item folder holding one recording, both `seconds` old.
    void putItem(const char* name, double seconds) const
    {
        QDir().mkpath(entry(name));
        const QString file = entry(name) + QStringLiteral("/call.m4a");
        QFile(file).open(QIODevice::WriteOnly);
        age(file, seconds);
        // Dated last: creating the file inside had just set the folder's date to the present.
        age(entry(name), seconds);
    }
    void putFile(const char* name, double seconds) const
    {
        QDir().mkpath(inbox.root());
        QFile(entry(name)).open(QIODevice::WriteOnly);
        age(entry(name), seconds);
    }
    // exists() follows links and is false for a dangling one, so the second test is what still
    // reports a link whose target is missing.
    bool present(const char* name) const { return QFileInfo(entry(name)).exists() || QFileInfo(entry(name)).isSymLink(); }
};

TEST_F(ShareInboxPruning, RemovesWhatIsOlderThanFifteenMinutesOrNoItem)
{
    // The limit itself is kept: 900.0 seconds stays and 900.5 goes. A date 60 seconds in the
    // future gives a negative age and also stays.
    putItem("6B29FC40-CA47-1067-B31D-00DD010662DA", 900.0);
    putItem("1B4E28BA-2FA1-11D2-883F-0016D3CCA427", 900.5);
    putItem("F47AC10B-58CC-4372-A567-0E02B2C3D479", -60.0);
    // Names that are not item IDs go at once, even at age zero. A plain file named like an item
    // follows the age rule instead: 900 stays, 901 goes.
    putItem("not-an-item", 0.0);
    putFile(".hidden", 0.0);
    putFile("0E8BC0D6-3C25-4D2A-9F4B-6B0C8E7B1A11", 900.0);
    putFile("9F0E7C3A-1D2B-4E5F-8A9B-0C1D2E3F4A5B", 901.0);

    inbox.pruneStaleItems(kNow);

    EXPECT_TRUE(present("6B29FC40-CA47-1067-B31D-00DD010662DA"));
    EXPECT_FALSE(present("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
    EXPECT_TRUE(present("F47AC10B-58CC-4372-A567-0E02B2C3D479"));
    EXPECT_FALSE(present("not-an-item"));
    EXPECT_FALSE(present(".hidden"));
    EXPECT_TRUE(present("0E8BC0D6-3C25-4D2A-9F4B-6B0C8E7B1A11"));
    EXPECT_FALSE(present("9F0E7C3A-1D2B-4E5F-8A9B-0C1D2E3F4A5B"));
}

TEST_F(ShareInboxPruning, AnItemIsAsOldAsTheNewestThingInIt)
{
    // The folder was made long ago and its recording written just now: still being handed over.
    putItem(kItem, 5'000.0);
    const QString fresh = itemFolder() + QStringLiteral("/call.m4a");
    // The folder is 5,000 seconds old and the file 10, so the item counts as 10 and stays under
    // 900. Going by the folder's date alone would delete a recording that has only just arrived.
    age(fresh, 10.0);
    age(itemFolder(), 5'000.0);

    inbox.pruneStaleItems(kNow);
    EXPECT_EQ(inbox.fileOf(item()), fresh);
}

TEST_F(ShareInboxPruning, KeepsTheItemBeingImportedAtAnyAge)
{
    putItem(kItem, 50'000.0);
    putItem("1B4E28BA-2FA1-11D2-883F-0016D3CCA427", 50'000.0);

    // The listed item is exempt whatever its age. The other one, just as old, still goes, so the
    // exemption works by ID and does not switch pruning off.
    inbox.pruneStaleItems(kNow, { item() });

    EXPECT_TRUE(present(kItem));
    EXPECT_FALSE(present("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
}

TEST_F(ShareInboxPruning, RemovesALinkNamedAsAnItemWithoutTouchingItsTarget)
{
    const QString target = folder.file(QStringLiteral("elsewhere"));
    QDir().mkpath(target);
    // Through the link the item would look like a folder holding one regular file, yet fileOf
    // gives nothing. This file also shows whether a prune or a removal followed the link and
    // deleted from the target.
    QFile(target + QStringLiteral("/keep.m4a")).open(QIODevice::WriteOnly);
    QDir().mkpath(inbox.root());
    ASSERT_TRUE(QFile::link(target, itemFolder()));
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);

    ASSERT_TRUE(QFile::link(target, entry("1B4E28BA-2FA1-11D2-883F-0016D3CCA427")));
    // Dates the link itself at 1,000 seconds, past the limit, so the prune has to delete it.
    age(entry("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"), 1'000.0);
    inbox.pruneStaleItems(kNow);
    EXPECT_FALSE(present("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));

    inbox.remove(item());
    EXPECT_FALSE(present(kItem));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/keep.m4a")));
}

TEST_F(ShareInboxPruning, WithoutARootNothingHappens)
{
    // None of the calls may create the root as a side effect, and a missing root is no error.
    inbox.pruneStaleItems(kNow);
    inbox.remove(item());
    EXPECT_EQ(inbox.fileOf(item()), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(inbox.root()));
}

struct RecordingCase {
    const char* name;
    const char* file;
    // A byte array and not a C string, because the WAV header contains zero bytes.
    QByteArray content;
    bool recording;
};

class RecordingTypes : public ::testing::TestWithParam<RecordingCase> { };

TEST_P(RecordingTypes, GoByContentOrName)
{
    TemporaryFolder folder;
    const QString path = folder.file(QString::fromUtf8(GetParam().file));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    // Closing flushes the bytes to disk before the check opens the path for itself.
    file.close();
    EXPECT_EQ(isAudiovisualRecording(path), GetParam().recording);
}

// Either sign is enough: empty files pass on ".m4a" or ".mp4", and "call" passes on its RIFF/WAVE
// header alone. The explicit length of 20 matters, since without it the array would end at the
// first zero byte, after five bytes.
INSTANTIATE_TEST_SUITE_P(Cases, RecordingTypes,
    ::testing::Values(RecordingCase { "m4aWithoutContentType", "call.m4a", QByteArray(), true },
        RecordingCase { "wavWithoutExtension", "call",
            QByteArray("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20), true },
        RecordingCase { "mp4Video", "screen.mp4", QByteArray(), true },
        RecordingCase { "plainText", "notes.txt", QByteArray("Agenda\n"), false },
        RecordingCase { "noExtensionNoType", "call", QByteArray(), false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
