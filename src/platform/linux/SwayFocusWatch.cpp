#include "platform/linux/SwayFocusWatch.h"

#include "runtime/Logging.h"

namespace cantomelle {

SwayFocusWatch::SwayFocusWatch(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath))
{
    connect(&m_socket, &QLocalSocket::connected, this, &SwayFocusWatch::connected);
    connect(&m_socket, &QLocalSocket::readyRead, this, &SwayFocusWatch::readMessages);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this] { fail(std::nullopt); });
    // sway ended or restarted: a new one has a socket of its own, which this process's
    // SWAYSOCK does not name, and its clients, this one among them, end with the old one.
    connect(&m_socket, &QLocalSocket::disconnected, this, [this] { fail(SwayIpc::Error::closed); });
}

SwayFocusWatch::~SwayFocusWatch()
{
    // The socket says it disconnected as it goes, after the members the handlers touch.
    m_socket.disconnect(this);
}

void SwayFocusWatch::start()
{
    m_socket.connectToServer(m_path);
}

std::optional<std::optional<SwayIpc::Window>> SwayFocusWatch::focused() const
{
    return m_focused;
}

void SwayFocusWatch::connected()
{
    m_socket.write(SwayIpc::encode(SwayIpc::subscribe, QByteArrayLiteral(R"(["window","workspace"])")));
    askForTree();
}

void SwayFocusWatch::askForTree()
{
    if (m_treeAsked) {
        m_treeStale = true;
        return;
    }
    m_treeAsked = true;
    m_treeStale = false;
    m_socket.write(SwayIpc::encode(SwayIpc::getTree, QByteArray()));
}

void SwayFocusWatch::readMessages()
{
    m_reader.append(m_socket.readAll());
    for (;;) {
        Result<std::optional<SwayIpc::Message>, SwayIpc::Error> message = m_reader.next();
        if (!message) {
            fail(message.error());
            return;
        }
        if (!*message)
            return;
        handle(**message);
        if (m_failure)
            return;
    }
}

void SwayFocusWatch::handle(const SwayIpc::Message& message)
{
    if (message.type & SwayIpc::eventBit) {
        askForTree();
        return;
    }
    if (message.type == SwayIpc::subscribe) {
        if (!SwayIpc::subscriptionAccepted(message.payload))
            fail(SwayIpc::Error::subscriptionRefused);
        return;
    }
    if (message.type != SwayIpc::getTree)
        return;
    m_treeAsked = false;
    const Result<std::optional<SwayIpc::Window>, SwayIpc::Error> window = SwayIpc::focusedWindow(message.payload);
    if (!window) {
        fail(window.error());
        return;
    }
    const bool changed = m_focused != *window;
    m_focused = *window;
    if (m_treeStale)
        askForTree();
    if (changed)
        Q_EMIT focusChanged();
}

void SwayFocusWatch::fail(std::optional<SwayIpc::Error> error)
{
    // Without sway's word the accessibility bus alone tells which application is in front.
    if (error && !m_failure) {
        m_failure = error;
        qCInfo(lcInputDiagnostic()).noquote() << "swayFocus=failed reason=" << SwayIpc::describe(*error);
    }
    const bool known = m_focused.has_value();
    m_focused.reset();
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        m_socket.abort();
    if (known)
        Q_EMIT focusChanged();
}

} // namespace cantomelle
