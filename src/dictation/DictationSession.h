#pragma once

#include "input/insertion/InsertionOutcome.h"
#include "runtime/Clock.h"
#include "store/CaptureResult.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace cantomelle {

// The published state of the dictation in progress and its identity: which generation is
// current, which capture it is and when it began. The phase moves are the only places
// `recording` and `busy` change together, in the order the views see them. Every change of a
// published field tells the notifier once.
class DictationSession final {
public:
    // How long the microphone was open.
    struct RecordingClock {
        std::optional<Seconds> began;
        std::optional<double> elapsed;

        // Seconds from the start to `now`, when that is a length of at most a day. The first
        // such measurement (at Stop) is kept, so that later calls return the recorded time
        // and not the time until completion.
        std::optional<double> elapsedSeconds(Seconds now);
    };

    DictationSession();

    void setNotifier(std::function<void()> notify) { m_notify = std::move(notify); }
    // Told each dictation's identifier as the dictation is over and lets it go.
    void setCaptureEnded(std::function<void(const QUuid& id)> ended) { m_captureEnded = std::move(ended); }

    const QString& state() const { return m_state; }
    void setState(const QString& state);
    bool needsDictationSettings() const { return m_needsDictationSettings; }
    void setNeedsDictationSettings(bool needed);
    const std::optional<QString>& speechFailure() const { return m_speechFailure; }
    void setSpeechFailure(const std::optional<QString>& failure);
    bool recording() const { return m_recording; }
    void setRecording(bool recording);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    // Between an accepted start and listening (or its failure or cancel): busy, but nothing
    // has been recorded yet, so nothing is being finished.
    bool starting() const { return m_starting && m_busy && !m_recording; }
    const QString& activeInputName() const { return m_activeInputName; }
    void setActiveInputName(const QString& name);
    const std::optional<QString>& recoveryText() const { return m_recoveryText; }
    bool requiresRecovery() const { return m_requiresRecovery; }
    void setRecovery(const std::optional<QString>& text, bool required);
    bool needsCopyPopup() const { return m_needsCopyPopup; }
    void setNeedsCopyPopup(bool needed);
    InsertionOutcome deliveryOutcome() const { return m_deliveryOutcome; }
    void setDeliveryOutcome(InsertionOutcome outcome);
    const std::optional<QString>& savedWord() const { return m_savedWord; }
    const QStringList& savedRecap() const { return m_savedRecap; }
    const QStringList& savedRecapAlready() const { return m_savedRecapAlready; }
    void setSavedWords(const std::optional<QString>& word, const QStringList& saved, const QStringList& already);

    // The one place a generation is drawn: every earlier asynchronous step becomes stale.
    const QUuid& drawGeneration();
    const QUuid& generation() const { return m_generation; }
    const std::optional<QUuid>& captureID() const { return m_captureID; }
    void setCaptureID(const std::optional<QUuid>& id);
    double captureBegan() const { return m_captureBegan; }
    void setCaptureBegan(double began) { m_captureBegan = began; }
    const QString& captureLocale() const { return m_captureLocale; }
    void setCaptureLocale(const QString& locale) { m_captureLocale = locale; }
    RecordingClock& recordingClock() { return m_recordingClock; }
    const RecordingClock& recordingClock() const { return m_recordingClock; }
    std::optional<CaptureResult>& pendingResult() { return m_pendingResult; }
    const std::optional<CaptureResult>& pendingResult() const { return m_pendingResult; }

    // The phase moves.
    // A start was accepted: a new generation, busy while permissions and engines are checked.
    const QUuid& acceptStart();
    // The microphone runs: the recording clock starts and the listening text shows.
    void listen(const QString& inputName, bool backupOnly);
    // Recording ended and the words are being finished; `state` replaces the status when given.
    void beginFinishing(const std::optional<QString>& state);
    // A press that can neither start nor stop while the last dictation finishes: the status
    // says why, where it still shows the listening that has ended.
    void explainIgnoredPress();
    void becomeIdle(const QString& state);
    // The start did not get to recording; `text` says why.
    void failStart(const QString& text);
    static QString listeningState(const QString& inputName, bool backupOnly);

    bool isStartCurrent(const QUuid& generation) const;
    bool isFinishingAfterStop(const QUuid& generation) const;

    void clearRecovery();
    // Copies the recovery text with `copy`; false, changing nothing, when there is none or
    // the copy fails.
    bool copyRecoveryText(const std::function<bool(const QString& text)>& copy);
    bool offersRecoveryCopy() const;
    QString dictionarySaveMessage() const;
    QString dictionarySaveShortMessage() const;

private:
    template <class T> void publish(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        if (m_notify)
            m_notify();
    }

    std::function<void()> m_notify;
    std::function<void(const QUuid& id)> m_captureEnded;

    QString m_state;
    bool m_needsDictationSettings = false;
    std::optional<QString> m_speechFailure;
    std::optional<QString> m_savedWord;
    QStringList m_savedRecap;
    QStringList m_savedRecapAlready;
    bool m_recording = false;
    bool m_busy = false;
    bool m_starting = false;
    std::optional<QString> m_recoveryText;
    bool m_requiresRecovery = false;
    bool m_needsCopyPopup = false;
    InsertionOutcome m_deliveryOutcome = InsertionOutcome::notAttempted;
    QString m_activeInputName;

    QUuid m_generation;
    std::optional<QUuid> m_captureID;
    double m_captureBegan = 0;
    RecordingClock m_recordingClock;
    QString m_captureLocale = QStringLiteral("en-US");
    std::optional<CaptureResult> m_pendingResult;
};

} // namespace cantomelle
