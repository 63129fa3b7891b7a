#pragma once

#include "platform/linux/SwayIpc.h"

#include <QLocalSocket>
#include <QObject>

#include <optional>

namespace cantomelle {

// Which window has the keyboard focus on sway, kept up to date from its IPC socket: the tree
// is asked for once, and again after every window or workspace event. Nothing blocks: the
// answers come through the event loop. Main thread only.
class SwayFocusWatch final : public QObject {
    Q_OBJECT

public:
    // `socketPath` is SWAYSOCK.
    explicit SwayFocusWatch(QString socketPath, QObject* parent = nullptr);
    ~SwayFocusWatch() override;

    void start();
    // Once sway has answered: the focused window, or nothing when the focus is on none. Unknown
    // (nothing at all) before the first answer and after the socket failed or closed, for good.
    std::optional<std::optional<SwayIpc::Window>> focused() const;
    std::optional<SwayIpc::Error> failure() const { return m_failure; }

Q_SIGNALS:
    void focusChanged();

private:
    void connected();
    void readMessages();
    void handle(const SwayIpc::Message& message);
    void askForTree();
    void fail(std::optional<SwayIpc::Error> error);

    QString m_path;
    QLocalSocket m_socket;
    SwayIpc::Reader m_reader;
    std::optional<std::optional<SwayIpc::Window>> m_focused;
    std::optional<SwayIpc::Error> m_failure;
    bool m_treeAsked = false;
    // An event came while a tree was on its way: that tree may be older than the event.
    bool m_treeStale = false;
};

} // namespace cantomelle
