/*
 * Settles which application's sound a recording takes. choose() stores a manual pick ahead of
 * time; captureTarget() uses that pick, or the one application heard playing, and falls back to
 * the picker passed in when neither gives a clear answer. Either way the target passes validate().
 * The coroutines hold a QPointer to the object and test it after a wait before they touch members,
 * since the object may be destroyed meanwhile. m_choosing keeps a second choice or a capture from
 * starting while choose() is open.
 */
#include "notecapture/MeetingSourceSelection.h"

#include "notecapture/NoteCaptureFailure.h"

#include <QPointer>

#include <algorithm>

namespace cantomelle {

namespace {

const QString chooseSentence = QStringLiteral("Choose one app to record…");
const QString confirmSentence = QStringLiteral("Confirm the app to record…");

bool sameSingleApp(const ActiveAudioAppsSnapshot& snapshot, const AudioApp& app)
{
    return !snapshot.uncertain && snapshot.apps.size() == 1 && snapshot.apps.front() == app;
}

} // namespace

MeetingSourceSelection::MeetingSourceSelection(MeetingAudio& audio, PickerFactory makePicker, qint64 ownPid,
                                               QObject* parent)
    : QObject(parent), m_audio(audio), m_makePicker(std::move(makePicker)), m_ownPid(ownPid)
{
}

QString MeetingSourceSelection::label() const
{
    if (m_selectedName)
        return *m_selectedName;
    if (m_detected.uncertain || m_detected.apps.size() != 1)
        return QStringLiteral("Auto · choose when recording");
    return QStringLiteral("Auto · ") + m_detected.apps.front().name;
}

void MeetingSourceSelection::refresh()
{
    // Not awaited: it ends on its own once the answer is stored.
    takeSnapshot();
}

QCoro::Task<ActiveAudioAppsSnapshot> MeetingSourceSelection::takeSnapshot()
{
    const QPointer<MeetingSourceSelection> self(this);
    const quint64 asked = ++m_snapshotsAsked;
    ActiveAudioAppsSnapshot snapshot = co_await m_audio.activeApps();
    // Answers may arrive out of order: if question 2 is stored first, question 1 finds 1 > 2 false
    // and leaves m_detected alone, though its caller still gets its own snapshot.
    if (self && asked > m_snapshotStored) {
        m_snapshotStored = asked;
        m_detected = snapshot;
        Q_EMIT changed();
    }
    co_return snapshot;
}

void MeetingSourceSelection::useAutoDetect()
{
    m_manualApp.reset();
    m_selectedName.reset();
    m_selectionMessage.reset();
    refresh();
}

std::optional<RunningMeetingApp> MeetingSourceSelection::runningApp(qint64 pid) const
{
    const auto launched = m_audio.launchDate(pid);
    if (!launched)
        return std::nullopt;
    return RunningMeetingApp{pid, launched};
}

// With a stored start of 100.0, a start of 250.0 now under the same id means another process.
// Without a stored start, any process with that id counts as the same one.
bool MeetingSourceSelection::hasTerminated(const RunningMeetingApp& app) const
{
    // Gone, or its id taken by a process started later.
    const auto launched = m_audio.launchDate(app.pid);
    return !launched || (app.launchDate && *launched != *app.launchDate);
}

QCoro::Task<void> MeetingSourceSelection::choose()
{
    if (m_choosing || !m_makePicker)
        co_return;
    const QPointer<MeetingSourceSelection> self(this);
    m_choosing = true;
    Q_EMIT changed();
    const std::shared_ptr<MeetingPicker> picker = m_makePicker();
    try {
        const MeetingContentFilter filter = co_await picker->choose();
        if (!self)
            co_return;
        // front() relies on the picker completing only with exactly one application.
        const AudioApp& app = filter.apps.front();
        m_manualApp = runningApp(app.pid);
        m_selectedName = app.name;
        m_selectionMessage.reset();
    } catch (const Cancelled&) {
    } catch (...) {
        if (self)
            m_selectionMessage = QStringLiteral("App selection failed. Try Choose app again.");
    }
    // answered() does not dismiss the presenter after a good pick, so the picker is closed here on
    // success and failure alike.
    picker->cancel();
    if (!self)
        co_return;
    m_choosing = false;
    Q_EMIT changed();
}

QCoro::Task<MeetingCaptureTarget> MeetingSourceSelection::captureTarget(MeetingPicker& picker,
                                                                        std::function<void(const QString&)> status)
{
    const QPointer<MeetingSourceSelection> self(this);
    if (m_choosing)
        throw NoteCaptureError(NoteCaptureFailure::invalidSelection);
    // The choice as the start found it: a return to automatic detection meanwhile counts next time.
    const std::optional<RunningMeetingApp> manualApp = m_manualApp;
    if (manualApp && hasTerminated(*manualApp))
        throw NoteCaptureError(NoteCaptureFailure::selectedAppClosed);
    const ActiveAudioAppsSnapshot detected = co_await takeSnapshot();
    if (!self)
        throw Cancelled{};
    const bool manual = manualApp.has_value();
    AudioApp candidate;
    if (manual) {
        // The name may be gone by now: useAutoDetect() can clear it during the wait above, while
        // the local copy of the pick stays.
        candidate = AudioApp{manualApp->pid, m_selectedName.value_or(QStringLiteral("Selected app"))};
    } else if (detected.uncertain || detected.apps.size() != 1) {
        status(chooseSentence);
        co_return co_await pickTarget(picker, false);
    } else {
        candidate = detected.apps.front();
    }
    // Capture access is always granted here: no confirmation for want of it.
    status(QStringLiteral("Preparing ") + candidate.name + QStringLiteral("…"));
    const std::vector<AudioApp> shareable = co_await m_audio.windowedApps();
    if (!self)
        throw Cancelled{};
    if (manual && hasTerminated(*manualApp))
        throw NoteCaptureError(NoteCaptureFailure::selectedAppClosed);
    // Sound may have changed during the wait, so an automatic candidate must still be the only one
    // playing; if a second application has joined, the user chooses. This snapshot is not stored
    // as m_detected.
    if (!manual) {
        const ActiveAudioAppsSnapshot again = co_await m_audio.activeApps();
        if (!self)
            throw Cancelled{};
        if (!sameSingleApp(again, candidate)) {
            status(chooseSentence);
            co_return co_await pickTarget(picker, false);
        }
    }
    // Matched by process id alone; the target then carries the name from this list.
    const auto found = std::find_if(shareable.begin(), shareable.end(),
                                    [&](const AudioApp& app) { return app.pid == candidate.pid; });
    if (found == shareable.end()) {
        status(manual ? confirmSentence : chooseSentence);
        co_return co_await pickTarget(picker, manual);
    }
    MeetingCaptureTarget target = validate(MeetingContentFilter{{*found}});
    // Keeps the start recorded at the pick, so later checks compare against the process the user
    // chose.
    if (manual)
        target.app = *manualApp;
    co_return target;
}

QCoro::Task<MeetingCaptureTarget> MeetingSourceSelection::pickTarget(MeetingPicker& picker, bool manual)
{
    const QPointer<MeetingSourceSelection> self(this);
    const MeetingContentFilter filter = co_await picker.choose();
    if (!self)
        throw Cancelled{};
    MeetingCaptureTarget target = validate(filter);
    // A repeated manual pick replaces the stored one; a pick made in automatic mode serves this
    // recording only, and the next start detects again.
    if (manual) {
        m_manualApp = target.app;
        m_selectedName = target.name;
        Q_EMIT changed();
    }
    co_return target;
}

MeetingCaptureTarget MeetingSourceSelection::validate(const MeetingContentFilter& filter) const
{
    if (filter.apps.size() != 1 || filter.apps.front().pid == m_ownPid)
        throw NoteCaptureError(NoteCaptureFailure::invalidSelection);
    const AudioApp& app = filter.apps.front();
    // The start is read afresh here; a process that has already ended is refused as
    // invalidSelection, not selectedAppClosed.
    const auto running = runningApp(app.pid);
    if (!running)
        throw NoteCaptureError(NoteCaptureFailure::invalidSelection);
    return MeetingCaptureTarget{filter, *running, app.name};
}

} // namespace cantomelle
