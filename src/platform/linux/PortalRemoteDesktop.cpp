/*
 * Gets permission to press keys through the remote desktop portal and then sends them. Asking runs
 * through three requests in turn: create a session, select the keyboard, start it, which is where
 * the person consents. Each step depends on the one before, and a failure ends in a state that
 * tells why. Key chords are sent only while the state is allowed, one key at a time with pauses. A
 * session closed from the other side is noticed by signal and ends the permission.
 */
#include "platform/linux/PortalRemoteDesktop.h"

#include "platform/linux/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace cantomelle {

namespace {

const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// SelectDevices' and Start's device bit of a keyboard.
constexpr uint kKeyboard = 1;

using MaybeAnswer = std::optional<PortalRequest::Answer>;

QString handleOf(const QVariant& value)
{
    // The handle may come as an object path or as a plain string; both give the same text.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// The request's answer, or nothing inside when it failed; nothing outside when nobody answered
// in time.
QCoro::Task<std::optional<MaybeAnswer>> answered(QDBusConnection bus, QDBusMessage call, QString token)
{
    QCoro::Task<MaybeAnswer> asking
        = PortalRequest::ask(std::move(bus), std::move(call), std::move(token), PortalRemoteDesktop::answerLimit);
    MaybeAnswer answer = co_await asking;
    // A timeout becomes the outer empty value, so that the caller can tell an unanswered dialog
    // from a failed request.
    if (answer && answer->timedOut)
        co_return std::nullopt;
    // The outer optional is named explicitly, so that a failed request is wrapped as "answered
    // with nothing" and not mistaken for a timeout.
    co_return std::optional<MaybeAnswer>(std::move(answer));
}

} // namespace

PortalRemoteDesktop::PortalRemoteDesktop(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
}

PortalRemoteDesktop::~PortalRemoteDesktop()
{
    close();
}

void PortalRemoteDesktop::ask()
{
    // Only the first call asks. Nothing here sets the state back to notAsked, so a refusal is not
    // followed by another dialog.
    if (m_state != State::notAsked)
        return;
    // Set before the coroutine starts, so a second call while the first is under way returns
    // above.
    setState(State::asking);
    asking(QPointer(this));
}

void PortalRemoteDesktop::setState(State state)
{
    // No signal without a change, so listeners are not told the same state twice.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QCoro::Task<void> PortalRemoteDesktop::asking(QPointer<PortalRemoteDesktop> self)
{
    // Copied, as the connection is used again after waits during which the object may have gone.
    QDBusConnection bus = self->m_bus;
    const QString createToken = PortalRequest::newToken();
    QDBusMessage create = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CreateSession"));
    create << QVariantMap { { QStringLiteral("handle_token"), createToken },
        { QStringLiteral("session_handle_token"), PortalRequest::newToken() } };
    QCoro::Task<std::optional<MaybeAnswer>> creating = answered(bus, create, createToken);
    const std::optional<MaybeAnswer> created = co_await creating;
    if (!self)
        co_return;
    // A timeout, a failed request and a code other than 0 all leave the session empty and are
    // handled as one case below.
    const QString session = created && *created && (*created)->code == 0
        ? handleOf((*created)->results.value(QStringLiteral("session_handle")))
        : QString();
    if (session.isEmpty()) {
        self->setState(State::unavailable);
        co_return;
    }
    // Stored before the signal is connected, since `closed` compares both values with the message.
    self->m_session = session;
    self->m_portal = (*created)->portal;
    // No service name: naming one makes Qt ask the bus for its owner and wait.
    bus.connect(
        QString(), session, kSessionInterface, QStringLiteral("Closed"), self.data(), SLOT(closed(QDBusMessage)));

    const QString selectToken = PortalRequest::newToken();
    QDBusMessage select = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("SelectDevices"));
    // Asks for the keyboard alone, not for a pointer or touch.
    select << QVariant::fromValue(QDBusObjectPath(session))
           << QVariantMap { { QStringLiteral("handle_token"), selectToken },
                  { QStringLiteral("types"), QVariant::fromValue(kKeyboard) } };
    QCoro::Task<std::optional<MaybeAnswer>> selecting = answered(bus, select, selectToken);
    const std::optional<MaybeAnswer> selected = co_await selecting;
    if (!self)
        co_return;
    if (!selected || !*selected || (*selected)->code != 0) {
        // Closing first drops the session and its signal, so a later Closed cannot change the
        // state set next.
        self->close();
        self->setState(State::unavailable);
        co_return;
    }

    // The consent dialog: the person may take a while, or never answer.
    const QString startToken = PortalRequest::newToken();
    QDBusMessage start = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Start"));
    start << QVariant::fromValue(QDBusObjectPath(session)) << QString()
          << QVariantMap { { QStringLiteral("handle_token"), startToken } };
    QCoro::Task<std::optional<MaybeAnswer>> starting = answered(bus, start, startToken);
    const std::optional<MaybeAnswer> started = co_await starting;
    if (!self)
        co_return;
    // The session was closed during the wait; `closed` has already set the state, which must not
    // be overwritten here.
    if (self->m_session.isEmpty())
        co_return;
    if (!started) {
        self->close();
        self->setState(State::unanswered);
        co_return;
    }
    // A good code is not enough: the devices granted must include the keyboard bit. Devices 3 has
    // it (3 & 1 is 1), devices 2 does not.
    const bool keyboard = *started && (*started)->code == 0
        && ((*started)->results.value(QStringLiteral("devices")).toUInt() & kKeyboard) != 0;
    if (!keyboard) {
        self->close();
        // Code 1 means the person cancelled. Any other failure, a start without the keyboard among
        // them, is no refusal and counts as unavailable.
        self->setState(*started && (*started)->code == 1 ? State::refused : State::unavailable);
        co_return;
    }
    self->setState(State::allowed);
}

void PortalRemoteDesktop::pressChord(const std::vector<int>& keyCodes)
{
    if (m_state != State::allowed)
        return;
    // Counts the chords still being sent; `pressing` takes it down again after the last step.
    ++m_chords;
    pressing(QPointer(this), keyCodes);
}

void PortalRemoteDesktop::notifyKey(int keyCode, bool pressed)
{
    // The session can close between two keys of a chord; the remaining ones are then dropped.
    if (m_session.isEmpty())
        return;
    QDBusMessage message
        = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("NotifyKeyboardKeycode"));
    // The state argument is 1 for down and 0 for up. The message is sent without waiting for a
    // reply.
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << keyCode << uint(pressed ? 1 : 0);
    m_bus.send(message);
}

QCoro::Task<void> PortalRemoteDesktop::pressing(QPointer<PortalRemoteDesktop> self, std::vector<int> keyCodes)
{
    // Sent at once, the keys reached Firefox as a bare V, repeating; 20 ms apart, as the chord.
    std::vector<std::pair<int, bool>> steps;
    for (const int keyCode : keyCodes)
        steps.emplace_back(keyCode, true);
    // Released in reverse: Control and V give Control down, V down, V up, Control up, so V never
    // goes up without its modifier.
    for (auto keyCode = keyCodes.rbegin(); keyCode != keyCodes.rend(); ++keyCode)
        steps.emplace_back(*keyCode, false);
    for (std::size_t step = 0; step < steps.size(); ++step) {
        // No pause before the first key, so a chord of two keys has four steps and three pauses.
        if (step > 0) {
            QCoro::Task<void> pause = clock().sleepFor(keyPause);
            co_await pause;
        }
        // Checked before each key, as the object may be destroyed during a pause.
        if (!self)
            co_return;
        self->notifyKey(steps[step].first, steps[step].second);
    }
    if (self)
        --self->m_chords;
}

void PortalRemoteDesktop::closed(const QDBusMessage& message)
{
    // The signal was connected for any sender, so both the sender and the session path must match
    // before it is believed.
    if (message.service() != m_portal || message.path() != m_session)
        return;
    m_bus.disconnect(
        QString(), m_session, kSessionInterface, QStringLiteral("Closed"), this, SLOT(closed(QDBusMessage)));
    m_session.clear();
    // A close while the question is still open counts as a refusal; later it means that a
    // permission once given is lost.
    setState(m_state == State::asking ? State::refused : State::unavailable);
}

void PortalRemoteDesktop::close()
{
    // Safe to repeat: the session is cleared at the end, so a second call, or the destructor after
    // a failure, sends nothing.
    if (m_session.isEmpty())
        return;
    // Disconnected before Close is sent, so our own closing does not come back through `closed`.
    // The state is left to the caller.
    m_bus.disconnect(
        QString(), m_session, kSessionInterface, QStringLiteral("Closed"), this, SLOT(closed(QDBusMessage)));
    m_bus.send(QDBusMessage::createMethodCall(m_portal, m_session, kSessionInterface, QStringLiteral("Close")));
    m_session.clear();
}

} // namespace cantomelle
