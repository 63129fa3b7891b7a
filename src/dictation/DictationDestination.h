#pragma once

#include "cleanup/CleanupStyle.h"
#include "cleanup/RecordingWritingContext.h"
#include "cleanup/SpokenTakeBack.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "input/insertion/CleanupContext.h"
#include "input/insertion/JoiningSpace.h"
#include "input/insertion/Target.h"
#include "personalize/AppStyleOverrides.h"
#include "personalize/WritingPreferenceState.h"
#include "runtime/OneShot.h"
#include "store/CaptureResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

namespace cantomelle {

class DictationSession;

// Where the dictation in progress goes and how it is written there: the destination captured
// at start and again at Stop, and the writing settings as they were when the dictation began.
class DictationDestination final : public QObject {
public:
    // How a recognised text is written into its destination.
    struct Writing {
        bool automatic = false;
        CleanupStyle style = CleanupStyle::light;
        bool isProtected = false;
        bool literal = false;
        RecordingWritingContext context;
        // The text as the destination takes it: exactly as recognised when protected.
        QString recognised;
    };

    DictationDestination(const RecorderServices& services, RecorderClosures& closures, DictationSession& session);

    const std::optional<Target>& target() const { return m_target; }
    void setTarget(std::optional<Target> target) { m_target = std::move(target); }
    const std::optional<Target>& initialTarget() const { return m_initialTarget; }
    const std::optional<FocusedField>& initialField() const { return m_initialField; }
    bool targetBlockedBySecureInput() const { return m_targetBlockedBySecureInput; }
    void clearSecureInputBlock() { m_targetBlockedBySecureInput = false; }
    bool captureAutomatic() const { return m_captureAutomatic; }
    const AutomaticRoute& capturedAutomaticRoute() const { return m_capturedAutomaticRoute; }
    const AppStyleOverrides& capturedAppStyles() const { return m_capturedAppStyles; }
    CleanupStyle capturedManualStyle() const { return m_capturedManualStyle; }
    const std::optional<RecordingWritingContext>& capturedWritingContext() const { return m_capturedWritingContext; }
    // The writing preference lets social posts have the user's recent emoji.
    bool capturedSocialEmojis() const { return m_capturedSocialEmojis; }
    // Completed once the writing preference of the dictation starting is known.
    const std::optional<OneShot<>>& writingPreferenceRead() const { return m_writingPreferenceRead; }

    // The destination read at start is no longer needed once Stop read it again.
    void forgetInitialTarget();
    void forgetTargets();

    void snapshotWritingSettings(const QUuid& generation);
    void adoptWritingPreference(const WritingPreferenceState& preference);
    QCoro::Task<std::optional<Target>> captureStartTarget(QUuid generation);
    // Captures the destination; records whether a secure field refused it.
    static QCoro::Task<std::optional<Target>> captureTargetFor(
        QPointer<DictationDestination> self, QUuid captureID, bool recordsBlocked);
    // `field` is the focused field read when no target was captured.
    void adoptStartTarget(std::optional<Target> target, std::optional<FocusedField> field);
    static QCoro::Task<void> refreshAutomaticRoute(
        QPointer<DictationDestination> self, std::optional<Target> destination, bool refresh);

    CleanupStyle captureCleanupStyle() const;
    bool captureTakeBacks() const;
    // The take-backs of a dictation in English: they keep the spoken and written forms of the
    // dictionary words. None when take-backs are off or the language is another.
    std::optional<SpokenTakeBack::Context> cleanupDictionary(const QString& locale) const;
    // The destination takes the rules alone: automatic, literal and not protected.
    bool isLiteralCapture() const;
    // `style` and `context` replace the captured ones.
    Writing writingFor(const QString& text, const std::optional<Target>& target, const QString& locale,
        std::optional<CleanupStyle> style, std::optional<RecordingWritingContext> context) const;
    JoiningSpace joiningSpaceFor(const CaptureResult& result) const;

private:
    // Adopts the writing preference read for the dictation `generation`, then completes `read`.
    static QCoro::Task<void> readWritingPreference(
        QPointer<DictationDestination> self, QUuid generation, OneShot<> read);
    AutomaticRoute resolveCapturedRoute(const CleanupContext& context) const;

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;

    std::optional<OneShot<>> m_writingPreferenceRead;
    std::optional<Target> m_target;
    std::optional<Target> m_initialTarget;
    std::optional<FocusedField> m_initialField;
    bool m_captureAutomatic = false;
    AutomaticRoute m_capturedAutomaticRoute;
    AppStyleOverrides m_capturedAppStyles;
    CleanupStyle m_capturedManualStyle = CleanupStyle::light;
    std::optional<RecordingWritingContext> m_capturedWritingContext;
    bool m_capturedTakeBacks = true;
    bool m_capturedSocialEmojis = true;
    bool m_targetBlockedBySecureInput = false;
};

} // namespace cantomelle
