#pragma once

#include <QByteArray>

namespace cantomelle {

// Which of the desktop's window and focus events are worth reading the application behind
// them. One activation comes as several events (GTK 3 tells a window:activate and a
// state-changed:active, and its field's focus twice), and each read asks the application
// over the bus: only the first event of an application not already in front is read. A
// deactivation always is, and puts its application out of front here at once, so that the
// activation that may follow it straight away is read again. A focus given is read only while
// no application is in front. Accessibility thread only.
class FrameEventFilter {
public:
    enum class Action { none, readFrame, readFocused, readDeactivated };

    // `type` as the bus names it, `detail1` its first detail, `key` the application's bus name.
    Action take(const char* type, int detail1, const QByteArray& key);
    // The application `key` was told to be in front.
    void delivered(const QByteArray& key);
    // The read of `key` found nothing to tell: a later event of it is read again.
    void dropped(const QByteArray& key);
    // The application whose read waits, if any: a read of another one is no longer needed.
    const QByteArray& pending() const { return m_pending; }

private:
    QByteArray m_front;
    QByteArray m_pending;
};

} // namespace cantomelle
