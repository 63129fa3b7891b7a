/*
 * Checks that the user's clipboard is kept on disk while a dictation is pasted by way of it. The
 * first tests follow the file through an insertion: it is there when the keys are posted and goes
 * once the clipboard is back, out of date or no longer needed. The coding test covers what
 * decoding refuses. The last suite has a child process killed during a paste, then opens the file
 * it left with fresh objects, as the next launch would.
 */
#include "KeptPasteFixture.h"

#include "support/ChildProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

namespace cantomelle::test {
namespace {

using Outcome = InsertionOutcome;

using KeptClipboardFileTest = KeptPasteFixture;

TEST_F(KeptClipboardFileTest, TheSavedClipboardIsOnDiskWhenThePasteIsPostedAndGoneOnceItIsBack)
{
    std::optional<KeptClipboard> atPaste;
    unsigned mode = 0;
    keyboard.onPost = [&](PasteKeys) {
        // The file has to be read at this moment, since a confirmed insertion has removed it by
        // the time insert() returns.
        atPaste = onDisk();
        struct stat st { };
        // If stat fails, mode stays 0 and the later comparison with 0600 fails too.
        if (::stat(QFile::encodeName(keptFile).constData(), &st) == 0)
            mode = st.st_mode & 0777;
        pasteIntoField();
    };
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::confirmed);
    ASSERT_TRUE(atPaste) << "the saved clipboard is on disk before the paste";
    EXPECT_EQ(atPaste->items, userClipboard());
    EXPECT_EQ(atPaste->ownText, QStringLiteral("world"));
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(fileExists()) << "the clipboard is back, so its copy goes";
}

TEST_F(KeptClipboardFileTest, AnUnconfirmedPasteKeepsTheFileUntilTheClipboardIsPutBack)
{
    // Keys are still posted, but nothing pastes them into the field, so the text never shows up
    // there and the insertion cannot be confirmed.
    keyboard.onPost = nullptr;
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::unconfirmed);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->items, userClipboard());
    clipboardRestore.offerRestore([] { return true; });
    runUntilIdle();
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(fileExists());
}

TEST_F(KeptClipboardFileTest, AClipboardNoLongerKeptLeavesNoFile)
{
    // A copy after an unconfirmed paste: the kept clipboard is out of date.
    keyboard.onPost = nullptr;
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::unconfirmed);
    clipboard.copyFromOtherApp(QStringLiteral("B"));
    clipboardRestore.offerRestore([] { return true; });
    runUntilIdle();
    // The offer was accepted, yet the older "A" must not replace the newer copy.
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("B"));
    EXPECT_FALSE(fileExists());
}

TEST_F(KeptClipboardFileTest, APasteGivenUpBeforeItWasPostedLeavesNoFile)
{
    // The focus moves only once the dictation is on the clipboard, which places the change between
    // filling the clipboard and posting the keys. The insertion is then given up, and the file has
    // to go with it.
    field->beforeRead[AccessibilityAttribute::value] = [&] {
        if (clipboard.plainText() == QLatin1String("world"))
            focus(FakeElement::textField(QString()));
    };
    EXPECT_EQ(insert(QStringLiteral("world")), Outcome::notAttempted);
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_FALSE(fileExists());
}

TEST(KeptClipboardFileCodingTest, ReadsBackWhatItWroteAndNothingASnapshotCouldNotHold)
{
    // Two awkward shapes have to survive the round trip: an item with no formats, and bytes that
    // contain a zero. The explicit length 6 keeps the array from ending at that zero.
    const KeptClipboard kept { { { { QStringLiteral("text/plain"), QByteArrayLiteral("A") },
                                   { QStringLiteral("image/png"), QByteArray("\x89PNG\0\1", 6) } },
                                 {} },
        QStringLiteral("dictated") };
    EXPECT_EQ(KeptClipboardFile::decode(KeptClipboardFile::encode(kept)), kept);

    KeptClipboard tooMany;
    tooMany.items.resize(maximumSnapshotItems + 1);
    KeptClipboard concealed { { { { Clipboard::concealedType, QByteArrayLiteral("secret") } } }, QString() };
    KeptClipboard tooLarge { { { { QStringLiteral("text/plain"), QByteArray(maximumSnapshotBytes + 1, 'x') } } },
        QString() };
    // Encoding sets no limits, so decoding has to: one item too many, a concealed type and one
    // byte too many are refused. The other three are broken input: bad base64, JSON cut short, and
    // an array where an object belongs.
    for (const QByteArray& bytes : { KeptClipboardFile::encode(tooMany), KeptClipboardFile::encode(concealed),
             KeptClipboardFile::encode(tooLarge), QByteArrayLiteral("{\"items\":[{\"text/plain\":\"not base64!\"}],"
                                                                    "\"ownText\":\"\"}"),
             QByteArrayLiteral("{\"items\":[],\"ownText\":"), QByteArrayLiteral("[]") })
        EXPECT_EQ(KeptClipboardFile::decode(bytes), std::nullopt) << bytes.left(80).toStdString();
}

// What the clipboard holds at the launch after a kill during the paste, as the desktop leaves it.
struct Launch {
    const char* name;
    // With nullopt nothing is copied, so the clipboard starts out empty.
    std::optional<QString> clipboard;
    bool offered;
    // The clipboard's contents are asked of their owner, as on Wayland.
    bool needsFetch = false;
};

void PrintTo(const Launch& launch, std::ostream* out)
{
    *out << launch.name;
}

class LaunchAfterAKillTest : public ::testing::TestWithParam<Launch> {
protected:
    TemporaryFolder folder;
    // Its initializer uses folder, which therefore has to be declared first.
    QString keptFile = folder.file(QStringLiteral("runtime/Cantomelle/kept-clipboard.json"));
};

TEST_P(LaunchAfterAKillTest, OffersTheClipboardBackUnlessSomebodyCopiedSince)
{
    // The child has to die by SIGKILL, which runs no destructors or exit handlers, so whatever is
    // on disk was written before the kill. A normal exit would mean the kill never happened, and
    // the rest would prove nothing.
    const int status
        = runChildProcess(CANTOMELLE_PASTE_CRASH_CHILD, { QFile::encodeName(keptFile), QFile::encodeName(folder.path()) });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_TRUE(QFile::exists(keptFile)) << "the killed run left the clipboard on disk";

    FakeClipboard clipboard;
    clipboard.needsFetch = GetParam().needsFetch;
    if (GetParam().clipboard)
        clipboard.copyFromOtherApp(*GetParam().clipboard);
    PendingClipboardRestore restore;
    // The file is attached before the leftover is offered, because that is where the leftover
    // comes from.
    restore.keepOnDisk(std::make_unique<KeptClipboardFile>(keptFile));
    EXPECT_EQ(test::waitFor(PendingClipboardRestore::offerLeftover(&restore, clipboard)), GetParam().offered);
    EXPECT_EQ(restore.available(), GetParam().offered);
    if (GetParam().offered) {
        EXPECT_TRUE(QFile::exists(keptFile)) << "kept until the user answers";
        restore.offerRestore([] { return true; });
        EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    } else {
        // The dereference holds because the case without a clipboard is one where the offer is
        // made.
        EXPECT_EQ(clipboard.plainText(), *GetParam().clipboard) << "a newer copy is never overwritten";
    }
    runUntilIdle();
    EXPECT_FALSE(restore.available());
    EXPECT_FALSE(QFile::exists(keptFile));
}

// An empty clipboard, or one that still holds the dictated "world", means nobody has copied since,
// so the old contents are offered. "B" matches neither, so the leftover is dropped. The last two
// cases repeat this where the contents first have to be fetched from their owner.
INSTANTIATE_TEST_SUITE_P(, LaunchAfterAKillTest,
    ::testing::Values(Launch { "EmptiedWithItsOwner", std::nullopt, true },
        // A clipboard manager took the dictated text over from the killed run.
        Launch { "HeldByAClipboardManager", QStringLiteral("world"), true },
        Launch { "CopiedSince", QStringLiteral("B"), false },
        Launch { "HeldByAClipboardManagerThatIsAsked", QStringLiteral("world"), true, true },
        Launch { "CopiedSinceByAnOwnerThatIsAsked", QStringLiteral("B"), false, true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle::test
