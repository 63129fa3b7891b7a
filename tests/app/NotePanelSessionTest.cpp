/*
 * Checks that choosingSources() follows the meeting picker, with one `changed` signal when it
 * opens and one when it closes. The scripted presenter keeps the picker open until the test
 * answers.
 */
#include "app/NotePanelSession.h"

#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteSession.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/notecapture/ScriptedPickerPresenter.h"
#include "support/platform/FakeMeetingAudio.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

constexpr qint64 kOwnPid = 100;

// The capsule's view of the note session reads the meeting application's picker itself, and
// says so when it opens or closes.
TEST(NotePanelSessionTest, ThePickerOfTheMeetingAppIsOpenWhileItChooses)
{
    TemporaryFolder folder;
    FakeMeetingAudio audio;
    audio.launch(7, QStringLiteral("Zoom"));
    // Shared between the picker made by the factory and the test, which answers through it.
    const auto presenter = std::make_shared<ScriptedPickerPresenter>();
    MeetingSourceSelection meeting(
        audio, [presenter] { return std::make_unique<MeetingPicker>(presenter, kOwnPid); }, kOwnPid);
    NoteSession session(NoteSessionServices { .drafts = NoteDraftStore(folder.file(QStringLiteral("notes.recorded-note"))) });
    NotePanelSession panel(session, &meeting);
    QSignalSpy changed(&panel, &PanelNoteSession::changed);

    // The task has run as far as the open picker when this returns; it is kept so the test can
    // wait for its end.
    QCoro::Task<void> choosing = meeting.choose();
    EXPECT_TRUE(panel.choosingSources());
    EXPECT_EQ(changed.count(), 1);
    presenter->answerWith(std::nullopt);
    test::waitFor(choosing);
    EXPECT_FALSE(panel.choosingSources());
    EXPECT_EQ(changed.count(), 2);

    // A session without a meeting selection may pass null and is never choosing.
    NotePanelSession withoutMeeting(session, nullptr);
    EXPECT_FALSE(withoutMeeting.choosingSources());
}

} // namespace
} // namespace cantomelle::test
