#include "input/insertion/PendingClipboardRestore.h"
#include "support/FakeDesktop.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

ClipboardItemEntries textItem(const QString& text)
{
    return {{QStringLiteral("text/plain"), text.toUtf8()}};
}

// One paste as insertion makes it: lease, snapshot, write, record, then finish.
class KeptClipboardTest : public ::testing::Test {
protected:
    KeptClipboardTest() { clipboard.copyFromOtherApp(QStringLiteral("A")); }

    struct Written {
        QUuid id;
        TemporaryInsertionClipboard snapshot;
        qint64 own = 0;
    };

    // Insertion's steps up to the paste: lease, snapshot, the write of `text`, the record.
    Written write(const QString& text, QUuid id = QUuid::createUuid())
    {
        restore.setCurrentCapture(id);
        EXPECT_TRUE(restore.takePasteLease(id));
        const auto snapshot = restore.snapshotForPaste(id, clipboard);
        EXPECT_TRUE(snapshot);
        const qint64 own = clipboard.clearContents();
        clipboard.setText(text);
        EXPECT_TRUE(restore.recordBeforePaste(clipboard, snapshot->items, snapshot->originalChangeCount, own, id));
        return {id, *snapshot, own};
    }

    qint64 paste(const QString& text, bool confirmed)
    {
        const Written written = write(text);
        restore.finishPaste(written.id, written.own, confirmed);
        return written.own;
    }

    FakeClipboard clipboard;
    PendingClipboardRestore restore;
};

TEST_F(KeptClipboardTest, ConfirmedPastePutsTheClipboardBack)
{
    paste(QStringLiteral("dictated"), true);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, UnconfirmedPasteKeepsItUntilTheUserRestores)
{
    paste(QStringLiteral("dictated"), false);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("dictated"));
    EXPECT_TRUE(restore.available());
    restore.offerRestore([] { return false; });
    EXPECT_TRUE(restore.available()) << "Keep waiting changes nothing";
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, ANewerCopyIsNeverOverwritten)
{
    paste(QStringLiteral("dictated"), false);
    clipboard.copyFromOtherApp(QStringLiteral("B"));
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("B"));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, TheDestinationWritingTheClipboardDropsTheKeptOne)
{
    const Written written = write(QStringLiteral("dictated"));
    clipboard.copyFromOtherApp(QStringLiteral("C"));
    restore.finishPaste(written.id, written.own, true);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("C"));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, ACarriedOverClipboardIsNotPutBackByALaterConfirmedPaste)
{
    paste(QStringLiteral("first"), false);
    paste(QStringLiteral("second"), true);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("second"));
    ASSERT_TRUE(restore.available());
    EXPECT_TRUE(restore.pending()->olderUnverified);
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
}

TEST_F(KeptClipboardTest, OnePastePerDictation)
{
    const QUuid id = QUuid::createUuid();
    restore.setCurrentCapture(id);
    EXPECT_TRUE(restore.takePasteLease(id));
    EXPECT_FALSE(restore.takePasteLease(id));
    restore.setCurrentCapture(id);
    EXPECT_FALSE(restore.takePasteLease(id)) << "the same dictation made current again keeps its lease used";
    EXPECT_FALSE(restore.takePasteLease(QUuid::createUuid()));
    const QUuid next = QUuid::createUuid();
    restore.setCurrentCapture(next);
    EXPECT_TRUE(restore.takePasteLease(next));
    EXPECT_FALSE(restore.snapshotForPaste(id, clipboard)) << "only the current dictation snapshots";
}

TEST_F(KeptClipboardTest, SnapshotLimits)
{
    const auto snapshotOf = [&](std::vector<ClipboardItemEntries> items) {
        clipboard.copyItemsFromOtherApp(std::move(items));
        return snapshotGeneralPasteboard(clipboard).has_value();
    };
    EXPECT_TRUE(snapshotOf({}));
    EXPECT_TRUE(snapshotOf(std::vector<ClipboardItemEntries>(32, textItem(QStringLiteral("x")))));
    EXPECT_FALSE(snapshotOf(std::vector<ClipboardItemEntries>(33, textItem(QStringLiteral("x")))));
    ClipboardItemEntries types;
    for (int i = 0; i < 33; ++i)
        types.push_back({QStringLiteral("type/%1").arg(i), QByteArray("x")});
    EXPECT_FALSE(snapshotOf({types}));
    types.pop_back();
    EXPECT_TRUE(snapshotOf({types}));
    EXPECT_FALSE(snapshotOf({{{QStringLiteral("text/plain"), QByteArray("secret")}, {Clipboard::concealedType, QByteArray("secret")}}}));
    EXPECT_FALSE(snapshotOf({{{QStringLiteral("image/png"), std::nullopt}}})) << "data the owner will not give";
    const QByteArray half(4'000'000, 'x');
    EXPECT_TRUE(snapshotOf({{{QStringLiteral("a/a"), half}}, {{QStringLiteral("a/b"), half}}}));
    EXPECT_FALSE(snapshotOf({{{QStringLiteral("a/a"), half}}, {{QStringLiteral("a/b"), half + "x"}}}));
}

TEST_F(KeptClipboardTest, PanelCopyKeepsTheOffer)
{
    paste(QStringLiteral("dictated"), false);
    EXPECT_TRUE(restore.writeKeepingPending(QStringLiteral("dictated"), clipboard));
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("dictated"));
    EXPECT_TRUE(restore.available());
    EXPECT_FALSE(restore.pending()->captureID);
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));

    EXPECT_FALSE(restore.writeKeepingPending(QStringLiteral("x"), clipboard)) << "nothing kept";
}

TEST_F(KeptClipboardTest, PanelCopyRacedByAnotherWriterDropsTheOffer)
{
    paste(QStringLiteral("dictated"), false);
    clipboard.afterClear = [&] { clipboard.copyFromOtherApp(QStringLiteral("D")); };
    EXPECT_FALSE(restore.writeKeepingPending(QStringLiteral("dictated"), clipboard));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, FailedWriteBackAfterClearingIsKeptForAnotherTry)
{
    paste(QStringLiteral("dictated"), false);
    clipboard.writeItemsFails = true;
    restore.offerRestore([] { return true; });
    EXPECT_TRUE(restore.available());
    EXPECT_EQ(restore.pending()->count, clipboard.changeCount());
    clipboard.writeItemsFails = false;
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, AbandonedPastePutsTheUsersClipboardBackAtOnce)
{
    const Written written = write(QStringLiteral("dictated"));
    restore.abandonPaste(written.id, written.own, written.snapshot);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
    EXPECT_FALSE(restore.available());
}

TEST_F(KeptClipboardTest, AbandonedPasteAfterAnUnconfirmedOneKeepsTheEarlierOffer)
{
    paste(QStringLiteral("first"), false);
    const Written written = write(QStringLiteral("second"));
    restore.abandonPaste(written.id, written.own, written.snapshot);
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("first"));
    ASSERT_TRUE(restore.available());
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
}

TEST_F(KeptClipboardTest, ReanchorFollowsARewriteOfTheSameContents)
{
    paste(QStringLiteral("dictated"), false);
    const qint64 old = clipboard.changeCount();
    const qint64 rewritten = clipboard.clearContents();
    clipboard.setText(QStringLiteral("dictated"));
    restore.reanchor(clipboard, old, rewritten);
    EXPECT_TRUE(restore.pendingStillValid(clipboard));
    restore.offerRestore([] { return true; });
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("A"));
}

} // namespace
} // namespace cantomelle::test
