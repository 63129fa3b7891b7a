#pragma once

#include "runtime/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace cantomelle {

// sway's IPC socket (the i3 protocol): each message is "i3-ipc", the payload's length and its
// type as 32-bit numbers in the host's order, then the JSON payload. Whatever the socket sends
// is checked before it is used: another program may listen on a path named SWAYSOCK.
namespace SwayIpc {

inline constexpr quint32 subscribe = 2;
inline constexpr quint32 getTree = 4;
// Events carry the high bit in their type.
inline constexpr quint32 eventBit = 0x80000000u;

// The largest payload read: a tree of a few hundred windows takes well under a megabyte.
inline constexpr quint32 largestPayload = 8u * 1024 * 1024;

enum class Error { notSway, payloadTooLarge, notJson, unexpectedShape, ambiguousFocus, subscriptionRefused, closed };

QString describe(Error error);

struct Message {
    quint32 type = 0;
    QByteArray payload;
};

// One message as the socket takes it.
QByteArray encode(quint32 type, const QByteArray& payload);

// Messages taken off a stream of bytes as they arrive.
class Reader {
public:
    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    // The next whole message; nothing while it has not all arrived. After an error the stream
    // cannot be read on.
    Result<std::optional<Message>, Error> next();

private:
    QByteArray m_buffer;
};

// The window that has the keyboard focus: its process and its name, the Wayland app_id or an
// Xwayland window's X11 class.
struct Window {
    qint64 pid = 0;
    std::optional<QString> appId;

    bool operator==(const Window&) const = default;
};

// Whether a SUBSCRIBE reply accepted the subscription: without its events the focus would go
// stale.
bool subscriptionAccepted(const QByteArray& reply);

// The focused window of a GET_TREE reply; nothing when the focus is on no window (an empty
// workspace) or its process is not known.
Result<std::optional<Window>, Error> focusedWindow(const QByteArray& tree);

} // namespace SwayIpc

} // namespace cantomelle
