// The helper's window over a scripted opener, on a real inbox in a home of the test's own.
#include "runtime/Background.h"
#include "runtime/JsonCoding.h"
#include "shareextension/ApplicationOpener.h"
#include "shareextension/ShareWindow.h"
#include "shareextension/SharedRecording.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/WaveFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Records the links it is given and answers when the test says.
class FakeOpener final : public ApplicationOpener {
public:
    // Only stores the callback, so the window stays in its opening state until the test calls
    // answer.
    void open(const QUrl& url, std::function<void(bool opened)> done) override
    {
        urls.append(url);
        m_done = std::move(done);
    }
    // Needs a waiting callback, as calling an empty one throws. The exchange empties m_done before
    // the call, so waiting() is already false while the callback runs.
    void answer(bool opened) { std::exchange(m_done, nullptr)(opened); }
    bool waiting() const { return bool(m_done); }

    QList<QUrl> urls;

private:
    // Non-empty exactly while a link is unanswered.
    std::function<void(bool)> m_done;
};

// Saved for a person to look at when CANTOMELLE_SCREENSHOTS names a folder.
void keepScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("CANTOMELLE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The usual course of a test: make the window, wait until the opener is waiting, look at links and
// items, answer, then wait for ended() and read status().
class ShareWindowTest : public ::testing::Test {
public:
    // This and wave are public because the failure rows call them from captureless lambdas outside
    // the class.
    QString write(const QString& name, const QByteArray& content) const { return sources.write(name, content); }
    QString wave(const QString& name) const { return write(name, pcm16Wave(std::vector<qint16>(1600, 100), 16000)); }

protected:
    QStringList items() const
    {
        return QDir(inbox.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A leftover the helper's prune removes: its name is no item.
    void putLeftover() const
    {
        // The inbox folder may not exist yet, and opening a file does not create its parents.
        QDir().mkpath(inbox.root());
        QFile(inbox.root() + QStringLiteral("/leftover")).open(QIODevice::WriteOnly);
    }

    // With withInbox false the window's request for an inbox yields nullopt, as if the data folder
    // could not be reached. The caller owns the window as a local, so it goes before the opener
    // and inbox it refers to.
    std::unique_ptr<ShareWindow> window(QStringList files, bool withInbox = true)
    {
        auto made = std::make_unique<ShareWindow>(ShareWindow::Request {
            std::move(files), [this, withInbox] { return withInbox ? std::optional(inbox) : std::nullopt; }, &opener });
        // Attached before show(), so even a finish reported straight away is counted.
        statuses = std::make_unique<QSignalSpy>(made.get(), &ShareWindow::finished);
        made->show();
        return made;
    }
    // Waits until the window shows `text` with its button, or ends.
    bool shows(const ShareWindow& shown, const QString& text) const
    {
        // The text alone is not enough: the button must be visible too before a test presses
        // Return.
        return processEventsUntil([&] { return shown.message()->text() == text && shown.closeButton()->isVisible(); });
    }
    bool ended() const
    {
        return processEventsUntil([&] { return statuses->count() > 0; });
    }
    // The status carried by the first finished signal. Valid only after ended() returned true,
    // since the list is empty before that.
    int status() const { return statuses->front().front().toInt(); }

    TemporaryFolder home;
    TemporaryFolder sources;
    ShareInbox inbox { home.file(QStringLiteral(".local/share/Cantomelle/group/ShareInbox")) };
    FakeOpener opener;
    // Null until window() is called, and replaced by each further call.
    std::unique_ptr<QSignalSpy> statuses;
};

TEST_F(ShareWindowTest, OpensWithItsTextAndNoButton)
{
    const auto shown = window({ wave(QStringLiteral("call.wav")) });
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Cantomelle"));
    EXPECT_EQ(shown->size(), QSize(340, 104));
    EXPECT_EQ(shown->message()->text(), QStringLiteral("Opening in Cantomelle…"));
    EXPECT_FALSE(shown->closeButton()->isVisible());
    // By now the recording is stored and the link handed over, and the button must still be hidden
    // while the answer is open.
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    EXPECT_FALSE(shown->closeButton()->isVisible());
    keepScreenshot(*shown, QStringLiteral("share-window-opening"));
    opener.answer(true);
}

struct FailureRow {
    const char* name;
    const char* text;
    // Makes the files shared; `test` writes them.
    QStringList (*files)(const ShareWindowTest& test, const TemporaryFolder& sources);
    // False makes the inbox unavailable.
    bool withInbox;
    // Whether the stray entry is gone afterwards. It goes whenever there is an inbox, even if
    // nothing usable was shared.
    bool leftoverPruned;
};

class ShareWindowFailures : public ShareWindowTest, public ::testing::WithParamInterface<FailureRow> { };

TEST_P(ShareWindowFailures, ShowTheirTextLeaveNoItemAndOkEndsWithStatusOne)
{
    // Placed before the window exists, so that it is there when the helper prunes.
    putLeftover();
    const auto shown = window(GetParam().files(*this, sources), GetParam().withInbox);
    ASSERT_TRUE(shows(*shown, QString::fromUtf8(GetParam().text))) << shown->message()->text().toStdString();
    // A refused file never gets as far as a link.
    EXPECT_TRUE(opener.urls.isEmpty());
    keepScreenshot(*shown, QStringLiteral("share-window-") + QString::fromUtf8(GetParam().name));
    // One comparison covers two things: the pruning, and that the failed share stored no item of
    // its own.
    EXPECT_EQ(items(), GetParam().leftoverPruned ? QStringList() : QStringList { QStringLiteral("leftover") });

    QTest::keyClick(shown.get(), Qt::Key_Return);
    ASSERT_TRUE(ended());
    EXPECT_EQ(status(), 1);
}

// The noDataFolder row names a path under /nowhere and still expects the text about the folder, so
// an unreachable inbox is reported ahead of an unreadable recording. An empty list gets the same
// words as a file of the wrong type.
INSTANTIATE_TEST_SUITE_P(Cases, ShareWindowFailures,
    ::testing::Values(
        FailureRow { "noDataFolder", "Cantomelle can’t reach its folder. Reinstall Cantomelle, then try again.",
            [](const ShareWindowTest&, const TemporaryFolder&) { return QStringList { QStringLiteral("/nowhere/call.wav") }; },
            false, false },
        FailureRow { "noArguments", "Cantomelle can transcribe audio and video recordings. This isn’t one.",
            [](const ShareWindowTest&, const TemporaryFolder&) { return QStringList(); }, true, true },
        FailureRow { "textFile", "Cantomelle can transcribe audio and video recordings. This isn’t one.",
            [](const ShareWindowTest& test, const TemporaryFolder&) {
                return QStringList { test.write(QStringLiteral("notes.txt"), "Agenda\n") };
            },
            true, true },
        FailureRow { "missingRecording", "Cantomelle couldn’t read that recording. Try Import recording in Cantomelle’s Notes.",
            [](const ShareWindowTest&, const TemporaryFolder& sources) { return QStringList { sources.file(QStringLiteral("gone.wav")) }; },
            true, true },
        FailureRow { "linkedRecording", "Cantomelle couldn’t read that recording. Try Import recording in Cantomelle’s Notes.",
            [](const ShareWindowTest& test, const TemporaryFolder& sources) {
                // The target is a valid recording, so it is the link itself that is refused.
                const QString real = test.wave(QStringLiteral("real.wav"));
                QFile::link(real, sources.file(QStringLiteral("link.wav")));
                return QStringList { sources.file(QStringLiteral("link.wav")) };
            },
            true, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareWindowTest, TheApplicationTakingTheLinkEndsWithStatusZeroAndKeepsTheItem)
{
    const auto shown = window({ wave(QStringLiteral("call.wav")) });
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    ASSERT_EQ(opener.urls.size(), 1);
    // Takes the id back out of the link; rebuilding the link from it must give the same URL, and
    // the inbox must hold one entry of that name.
    const std::optional<QUuid> item = ShareInbox::itemID(opener.urls.front());
    ASSERT_TRUE(item);
    EXPECT_EQ(opener.urls.front(), ShareInbox::handoffURL(*item));
    EXPECT_EQ(items(), QStringList { uuidString(*item) });

    opener.answer(true);
    ASSERT_TRUE(ended());
    EXPECT_EQ(status(), 0);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(inbox.fileOf(*item)) << "the item is the application's now";
}

TEST_F(ShareWindowTest, AnApplicationThatDidNotOpenLosesTheItemAndReturnPressesOkOnlyOnceItShows)
{
    const auto shown = window({ wave(QStringLiteral("call.wav")) });
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    // Return reaches the window while its button is hidden. If it counted, the helper would end
    // with the handoff still unanswered.
    QTest::keyClick(shown.get(), Qt::Key_Return);
    runUntilIdle();
    EXPECT_EQ(statuses->count(), 0) << "the hidden button is not pressed";

    opener.answer(false);
    ASSERT_TRUE(shows(*shown, ShareWindow::notOpenedText));
    EXPECT_EQ(items(), QStringList());
    QTest::keyClick(shown.get(), Qt::Key_Return);
    ASSERT_TRUE(ended());
    EXPECT_EQ(status(), 1);
}

TEST_F(ShareWindowTest, TheFirstRecordingWinsOverAnImageBeforeIt)
{
    const QString image = write(QStringLiteral("photo.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Order decides among recordings: the image is passed over, and "first call.wav" wins over
    // "second.wav" although it comes as a URL. The stored copy keeps the file's name.
    const auto shown = window(sharedFiles({ image, QUrl::fromLocalFile(wave(QStringLiteral("first call.wav"))).toString(),
        wave(QStringLiteral("second.wav")) }));
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    const std::optional<QString> stored = inbox.fileOf(*ShareInbox::itemID(opener.urls.front()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(QFileInfo(*stored).fileName(), QStringLiteral("first call.wav"));
    opener.answer(true);
}

TEST(SharedFilesTest, AFileUrlBecomesItsPathAndEverythingElseStaysAsGiven)
{
    // Only the file URL changes, with %20 decoded to a space. A relative path is not made
    // absolute, and a web address passes through.
    EXPECT_EQ(sharedFiles({ QStringLiteral("file:///home/me/Weekly%20call.m4a"), QStringLiteral("/home/me/a.wav"),
                  QStringLiteral("relative.wav"), QStringLiteral("https://example.com/a.mp3") }),
        QStringList({ QStringLiteral("/home/me/Weekly call.m4a"), QStringLiteral("/home/me/a.wav"),
            QStringLiteral("relative.wav"), QStringLiteral("https://example.com/a.mp3") }));
}

TEST_F(ShareWindowTest, ShowingItAgainStartsNothingNew)
{
    const auto shown = window({ wave(QStringLiteral("call.wav")) });
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    // A second show must not repeat the copy or the handoff; running until idle gives a repeat the
    // chance to appear before the counts are checked.
    shown->hide();
    shown->show();
    runUntilIdle();
    EXPECT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(items().size(), 1);
    opener.answer(true);
}

TEST_F(ShareWindowTest, ClosedWhileCopyingItEndsWithStatusOneAndLeavesNoItem)
{
    // 32 × 1024 × 1024 samples of two bytes make 64 MiB, enough for the copy to take noticeable
    // time.
    const QString big = write(QStringLiteral("long call.wav"), pcm16Wave(std::vector<qint16>(32 * 1024 * 1024, 7), 16000));
    const auto shown = window({ big });
    // Whenever it lands, during the copy or just after it: nothing is handed over or left.
    processEventsUntil([] { return false; }, 1);
    shown->close();
    ASSERT_TRUE(ended());
    EXPECT_EQ(status(), 1);
    // Without this wait a copy still running in the background could add its item after the check.
    // The idle run that follows delivers what the work has queued.
    EXPECT_TRUE(processEventsUntil([&] { return backgroundWorkInFlight() == 0; }));
    runUntilIdle();
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_EQ(items(), QStringList());
}

TEST_F(ShareWindowTest, ClosedWhileOpeningTheItemIsRemovedWhenTheApplicationDidNotOpen)
{
    const auto shown = window({ wave(QStringLiteral("call.wav")) });
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    // Closing does not end the helper here: the link is out, and only the answer tells whether the
    // item now belongs to the application or has to be removed.
    shown->close();
    runUntilIdle();
    EXPECT_EQ(statuses->count(), 0) << "it waits for the answer";
    EXPECT_EQ(items().size(), 1);
    opener.answer(false);
    ASSERT_TRUE(ended());
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(items(), QStringList());
}

TEST_F(ShareWindowTest, AnAnswerAfterTheWindowIsGoneStillRemovesAnItemNobodyTook)
{
    auto shown = window({ wave(QStringLiteral("call.wav")) });
    ASSERT_TRUE(processEventsUntil([&] { return opener.waiting(); }));
    shown.reset();
    // The callback outlives the window, so it must do its cleaning up without it. The item is gone
    // as soon as the call returns; no events are processed before the check.
    opener.answer(false);
    EXPECT_EQ(items(), QStringList());
}

} // namespace
