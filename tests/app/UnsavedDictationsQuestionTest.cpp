/*
 * Shows the question about unsaved dictations with two sample texts and drives it by key presses
 * and button clicks. Its copy and quit callbacks only record into the fixture, so the tests read
 * those records to tell what a key or button did, without a real clipboard or a real quit. The
 * wording for one and for several dictations is checked without the widget, and a picture is saved
 * on request.
 */
#include "app/UnsavedDictationsQuestion.h"
#include "support/Warnings.h"

#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

class UnsavedDictationsQuestionTest : public ::testing::Test {
protected:
    UnsavedDictationsQuestionTest()
    {
        question = new UnsavedDictationsQuestion(
            { QStringLiteral("First words"), QStringLiteral("Second words") },
            [this](const QString& text) {
                copied << text;
                // Reports each copy as successful, so only that path of the question runs here.
                return true;
            },
            [this] { ++quits; });
        question->show();
    }
    ~UnsavedDictationsQuestionTest() override { delete question.data(); }

    QPushButton* button(const QString& text) const
    {
        for (QPushButton* each : question->findChildren<QPushButton*>()) {
            if (each->text() == text)
                return each;
        }
        return nullptr;
    }

    // Initialised before the constructor body shows the widget and destroyed after the destructor
    // body deletes it, so it covers the question's whole life.
    ExpectWarning noSizeHints { QStringLiteral("does not support propagateSizeHints()") };
    // Turns null if the question is deleted elsewhere; the destructor's delete then does nothing.
    QPointer<UnsavedDictationsQuestion> question;
    QStringList copied;
    int quits = 0;
};

TEST_F(UnsavedDictationsQuestionTest, ReturnEnterAndEscapeNeverQuit)
{
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        // Should Return delete the question, Enter has no widget left to go to.
        if (!question)
            break;
        QTest::keyClick(question.data(), static_cast<Qt::Key>(key));
    }
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(copied.isEmpty());
    if (question)
        QTest::keyClick(question.data(), Qt::Key_Escape);
    EXPECT_EQ(quits, 0);
}

TEST_F(UnsavedDictationsQuestionTest, CopyPutsEveryTextOnTheClipboardAndKeepsAsking)
{
    ASSERT_TRUE(button(UnsavedDictationsQuestion::copyButton));
    button(UnsavedDictationsQuestion::copyButton)->click();
    // One entry proves one callback call: both texts arrive together, a blank line between them.
    EXPECT_EQ(copied, QStringList { QStringLiteral("First words\n\nSecond words") });
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(quits, 0);

    button(UnsavedDictationsQuestion::quitButton)->click();
    EXPECT_EQ(quits, 1);
}

TEST_F(UnsavedDictationsQuestionTest, SaysHowManyWouldBeLost)
{
    EXPECT_EQ(UnsavedDictationsQuestion::message(1),
        QStringLiteral("1 dictation couldn’t be saved to history and will be lost."));
    EXPECT_EQ(UnsavedDictationsQuestion::message(2),
        QStringLiteral("2 dictations couldn’t be saved to history and will be lost."));
}

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
TEST_F(UnsavedDictationsQuestionTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CANTOMELLE_SCREENSHOTS is not set";
    button(UnsavedDictationsQuestion::copyButton)->click();
    ASSERT_TRUE(question->grab().save(QDir(folder).filePath(QStringLiteral("unsaved-dictations-question.png"))));
}

} // namespace
