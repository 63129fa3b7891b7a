#pragma once

#include "platform/PermissionChecks.h"

#include <QObject>

#include <functional>
#include <optional>

namespace cantomelle {

// The one model of what dictation needs from the desktop: a microphone, the speech model and
// accessibility. Shared by the application, the workspace and the setup; main thread only.
// Nothing is stored: every value is read from the checks.
class Permissions final : public QObject {
    Q_OBJECT

public:
    // Reads the three values at once; `checks` outlives the model.
    explicit Permissions(PermissionChecks& checks, QObject* parent = nullptr);

    CaptureAuthorization microphone() const { return m_microphone; }
    AuthorizationStatus speech() const { return m_speech; }
    bool accessibility() const { return m_accessibility; }
    // A microphone trial is outstanding.
    bool requesting() const { return m_requesting; }
    bool allGranted() const;

    // Reads the three values again and publishes only what changed.
    void refresh();
    // Tries the microphone once when it was not asked yet or the last trial failed; nothing
    // while a trial runs. The answer is re-read when the trial ends.
    void requestMicrophone();
    // The speech model cannot be asked for: this re-reads whether it is installed.
    void requestSpeech();
    // Asks the session to turn accessibility on; `answered` gets the state written afterwards.
    void requestAccessibility(std::function<void(bool enabled)> answered = {});

    // False when the session has no accessibility bus to turn on.
    bool accessibilityRunning() const { return m_checks.accessibilityRunning(); }
    std::optional<QString> typingUnavailable() const { return m_checks.typingUnavailable(); }

Q_SIGNALS:
    void changed();

private:
    // True when a value differs from the one held.
    bool readChecks();

    PermissionChecks& m_checks;
    CaptureAuthorization m_microphone;
    AuthorizationStatus m_speech;
    bool m_accessibility;
    bool m_requesting = false;
};

} // namespace cantomelle
