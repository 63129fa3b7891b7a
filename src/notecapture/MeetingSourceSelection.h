#pragma once

#include "notecapture/MeetingPicker.h"
#include "platform/MeetingAudio.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// A running process, told apart from a later one with the same id by its start.
struct RunningMeetingApp {
    qint64 pid = 0;
    std::optional<double> launchDate;
};

// What a both-sides note records: the content, its application and the application's name.
struct MeetingCaptureTarget {
    MeetingContentFilter filter;
    RunningMeetingApp app;
    QString name;
};

// Which application a both-sides note records: the one playing sound when exactly one does
// (automatic), or one the user picked. Main thread; views re-read it on `changed`.
class MeetingSourceSelection final : public QObject {
    Q_OBJECT

public:
    using PickerFactory = std::function<std::unique_ptr<MeetingPicker>()>;

    MeetingSourceSelection(MeetingAudio& audio, PickerFactory makePicker, qint64 ownPid, QObject* parent = nullptr);

    const ActiveAudioAppsSnapshot& detected() const { return m_detected; }
    const std::optional<QString>& selectedName() const { return m_selectedName; }
    bool choosing() const { return m_choosing; }
    const std::optional<QString>& selectionMessage() const { return m_selectionMessage; }
    const std::optional<RunningMeetingApp>& manualApp() const { return m_manualApp; }

    QString label() const;
    // Asks again who plays sound (when a view that shows the choice appears); `detected`
    // changes when the answer comes, unless a later question was answered first.
    void refresh();
    void useAutoDetect();
    QCoro::Task<void> choose();
    // Throws NoteCaptureError (invalidSelection, selectedAppClosed), Cancelled, or what the
    // picker throws.
    QCoro::Task<MeetingCaptureTarget> captureTarget(MeetingPicker& picker, std::function<void(const QString&)> status);
    // Throws NoteCaptureError invalidSelection unless the filter names one live application
    // other than this one.
    MeetingCaptureTarget validate(const MeetingContentFilter& filter) const;
    bool hasTerminated(const RunningMeetingApp& app) const;

Q_SIGNALS:
    void changed();

private:
    // Stores the answer as `detected` unless a later one is stored already, and gives it.
    QCoro::Task<ActiveAudioAppsSnapshot> takeSnapshot();
    QCoro::Task<MeetingCaptureTarget> pickTarget(MeetingPicker& picker, bool manual);
    std::optional<RunningMeetingApp> runningApp(qint64 pid) const;

    MeetingAudio& m_audio;
    PickerFactory m_makePicker;
    qint64 m_ownPid;
    ActiveAudioAppsSnapshot m_detected;
    std::optional<QString> m_selectedName;
    bool m_choosing = false;
    std::optional<QString> m_selectionMessage;
    std::optional<RunningMeetingApp> m_manualApp;
    quint64 m_snapshotsAsked = 0;
    quint64 m_snapshotStored = 0;
};

} // namespace cantomelle
