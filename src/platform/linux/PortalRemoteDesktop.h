#pragma once

#include "runtime/Clock.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <vector>

class QDBusMessage;

namespace cantomelle {

// A keyboard of the desktop's remote desktop portal (org.freedesktop.portal.RemoteDesktop v1),
// for desktops whose compositor offers no virtual keyboard to clients (GNOME). Starting the
// session shows the desktop's consent dialog; version 1 remembers no answer, so it is asked
// once per program run. Every call is asynchronous. Main thread only.
class PortalRemoteDesktop final : public QObject {
    Q_OBJECT

public:
    enum class State {
        // Not asked yet, or the dialog is waiting for the person.
        notAsked,
        asking,
        allowed,
        // The person said no, or closed the dialog.
        refused,
        // Nobody answered within `answerLimit`; the dialog was closed.
        unanswered,
        // No portal, no remote desktop in it, or the session ended.
        unavailable,
    };

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
    // How long the consent dialog may wait for the person.
    static constexpr Seconds answerLimit { 120.0 };
    // Between two key events of a chord.
    static constexpr Seconds keyPause { 0.02 };

    explicit PortalRemoteDesktop(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalRemoteDesktop() override;

    // Asks for the keyboard, the first time only.
    void ask();
    State state() const { return m_state; }
    bool allowed() const { return m_state == State::allowed; }
    // Presses the evdev key codes in order and releases them in reverse, `keyPause` apart.
    void pressChord(const std::vector<int>& keyCodes);
    // True until every chord pressed has had its keys released.
    bool pressingChords() const { return m_chords > 0; }

Q_SIGNALS:
    void stateChanged();

private Q_SLOTS:
    void closed(const QDBusMessage& message);

private:
    static QCoro::Task<void> asking(QPointer<PortalRemoteDesktop> self);
    static QCoro::Task<void> pressing(QPointer<PortalRemoteDesktop> self, std::vector<int> keyCodes);
    void notifyKey(int keyCode, bool pressed);
    void setState(State state);
    void close();

    QDBusConnection m_bus;
    State m_state = State::notAsked;
    QString m_session;
    QString m_portal;
    int m_chords = 0;
};

} // namespace cantomelle
