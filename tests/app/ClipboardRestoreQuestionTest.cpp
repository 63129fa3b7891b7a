/*
 * Drives the question that offers to put the user's clipboard back after a paste nobody could
 * confirm. The fixture first puts "mine" on a fake clipboard, then plays an unconfirmed paste
 * through PendingClipboardRestore, which leaves the old contents held. The question reads that
 * shared object, shows a message box and hands the answer back to it, so the tests look at the
 * box, at the clipboard text and at whether something is still held.
 */
#include "app/ClipboardRestoreQuestion.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "support/FakeDesktop.h"
#include "support/Warnings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// A clipboard held after an unconfirmed paste of `text`, as insertion leaves it.
class ClipboardRestoreQuestionTest : public ::testing::Test {
protected:
    ClipboardRestoreQuestionTest() { clipboard.copyFromOtherApp(QStringLiteral("mine")); }

    // Goes through the same calls as a paste, in order: the snapshot has to be taken before
    // clearContents(), or "mine" would be gone. The `false` given to finishPaste() is what leaves
    // the paste unconfirmed and the clipboard held. The returned ID names this hold.
    QUuid holdAfterUnconfirmedPaste(const QString& text)
    {
        const QUuid id = QUuid::createUuid();
        restore.setCurrentCapture(id);
        EXPECT_TRUE(restore.takePasteLease(id));
        const auto snapshot = restore.snapshotForPaste(id, clipboard);
        EXPECT_TRUE(snapshot);
        const qint64 own = clipboard.clearContents();
        clipboard.setText(text);
        EXPECT_TRUE(restore.recordBeforePaste(clipboard, snapshot->items, snapshot->originalChangeCount, own, id));
        restore.finishPaste(id, own, false);
        return id;
    }

    // Finds the box among the application's top-level widgets. Hidden boxes are passed over, since
    // an answered one may still exist as an object.
    static QMessageBox* openQuestion()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    // The offscreen platform cannot raise windows or pass size hints on.
    ExpectWarning noRaise { QStringLiteral("does not support raise()") };
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    FakeClipboard clipboard;
    PendingClipboardRestore restore;
    // Declared after `restore`, which it is built on: members are made in this order and destroyed
    // in reverse.
    ClipboardRestoreQuestion question { restore };
};

TEST_F(ClipboardRestoreQuestionTest, AsksWithoutWaitingAndRestoresOnTheAnswer)
{
    holdAfterUnconfirmedPaste(QStringLiteral("dictated"));
    question.ask(nullptr);
    QMessageBox* box = openQuestion();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->text(), PendingClipboardRestore::restoreQuestion);
    ASSERT_EQ(box->buttons().size(), 2);
    EXPECT_EQ(box->defaultButton()->text(), PendingClipboardRestore::keepWaitingButton);

    // A second ask while the box is open must leave that same box up, hence the comparison of
    // pointers.
    question.ask(nullptr);
    EXPECT_EQ(openQuestion(), box) << "asked once";

    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == PendingClipboardRestore::restoreButton)
            button->click();
    }
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("mine"));
    EXPECT_FALSE(restore.available());
}

TEST_F(ClipboardRestoreQuestionTest, KeepWaitingKeepsTheClipboardHeld)
{
    holdAfterUnconfirmedPaste(QStringLiteral("dictated"));
    question.ask(nullptr);
    QMessageBox* box = openQuestion();
    ASSERT_TRUE(box);
    box->defaultButton()->click();
    EXPECT_TRUE(restore.available());
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("dictated"));
}

TEST_F(ClipboardRestoreQuestionTest, AnAnswerAboutAClipboardNoLongerHeldRestoresNothing)
{
    const QUuid first = holdAfterUnconfirmedPaste(QStringLiteral("first"));
    const qint64 firstCount = restore.pending()->count;
    // Saying yes here ends the first hold, so its ID and count are out of date by the time the
    // second paste is held.
    restore.offerRestore([] { return true; });
    ASSERT_FALSE(restore.available());
    clipboard.copyFromOtherApp(QStringLiteral("other"));
    holdAfterUnconfirmedPaste(QStringLiteral("second"));

    question.answerRestore(first, firstCount);
    EXPECT_TRUE(restore.available()) << "the clipboard held now was not the one asked about";
    EXPECT_EQ(clipboard.plainText(), QStringLiteral("second"));
}

TEST_F(ClipboardRestoreQuestionTest, NothingIsAskedWithoutAHeldClipboard)
{
    question.ask(nullptr);
    EXPECT_FALSE(openQuestion());
}

} // namespace
