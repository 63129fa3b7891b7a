/*
 * Frames messages for the i3-style IPC protocol, cuts replies out of a byte stream, and finds the
 * focused window in a JSON tree. Bytes appended to a Reader collect in its buffer until next() can
 * take one whole message from the front; its payload is the text that subscriptionAccepted and
 * focusedWindow parse. Sizes are checked before any JSON is built. next() and focusedWindow keep
 * "nothing yet" or "no window", an empty optional, apart from failure, an Error that describe puts
 * into words.
 */
#include "platform/linux/SwayIpc.h"

#include "runtime/Json.h"
#include "runtime/JsonLimits.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace cantomelle::SwayIpc {

namespace {

constexpr char kMagic[] = "i3-ipc";
// Written out because sizeof kMagic would be 7: the array also holds a terminating zero, which is
// not part of a message.
constexpr qsizetype kMagicSize = 6;
// Two 32-bit numbers follow the magic, so a header is 6 + 8 = 14 bytes.
constexpr qsizetype kHeaderSize = kMagicSize + 8;
// sway nests outputs, workspaces and containers a few levels deep; a tree far deeper or wider
// than a desktop holds is refused before it is built.
constexpr int kDeepestTree = 128;
constexpr std::size_t kMostNodes = 100000;
// A name longer than this is no application's.
constexpr qsizetype kLongestName = 255;

quint32 hostNumber(const char* bytes)
{
    // Copied rather than read through a cast pointer, since the numbers sit at offsets 6 and 10
    // and need not be aligned. The caller makes sure that four bytes are there.
    quint32 number = 0;
    std::memcpy(&number, bytes, sizeof number);
    return number;
}

// A name fit to be matched against the tables: printable, of a sane length.
std::optional<QString> nameOf(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString name = toQString(value->get<std::string>());
    if (name.isEmpty() || name.size() > kLongestName)
        return std::nullopt;
    // One unprintable character refuses the whole name; it is not stripped out, which could turn
    // it into another name.
    for (const QChar character : name) {
        if (!character.isPrint())
            return std::nullopt;
    }
    return name;
}

const Json* member(const Json& object, const char* key)
{
    // The pointer returned points into the object, so it is valid only while the parsed document
    // lives.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

Result<std::optional<Window>, Error> windowOf(const Json& node)
{
    const Json* pid = member(node, "pid");
    // A node without a pid is no error, as a focused container need not be a window; a pid of
    // another type is one.
    if (!pid || pid->is_null())
        return std::optional<Window>();
    if (!pid->is_number_integer())
        return failure(Error::unexpectedShape);
    const qint64 number = pid->get<qint64>();
    // An unsigned number too large for qint64 comes out negative from the conversion and is
    // dropped here too.
    if (number <= 0 || number > std::numeric_limits<qint32>::max())
        return std::optional<Window>();
    Window window;
    window.pid = number;
    window.appId = nameOf(member(node, "app_id"));
    // The class is asked for only when app_id gave no usable name. When both fail, the window is
    // still returned, with its pid alone.
    if (!window.appId) {
        const Json* properties = member(node, "window_properties");
        if (properties && properties->is_object())
            window.appId = nameOf(member(*properties, "class"));
    }
    return std::optional(window);
}

} // namespace

QString describe(Error error)
{
    switch (error) {
    case Error::notSway:
        return QStringLiteral("the socket does not speak sway's IPC");
    case Error::payloadTooLarge:
        return QStringLiteral("sway's reply is larger than %1 bytes").arg(largestPayload);
    case Error::notJson:
        return QStringLiteral("sway's reply is not JSON within the expected limits");
    case Error::unexpectedShape:
        return QStringLiteral("sway's window tree is not shaped as expected");
    case Error::ambiguousFocus:
        return QStringLiteral("sway's window tree has more than one focused window");
    case Error::subscriptionRefused:
        return QStringLiteral("sway refused to send its window events");
    case Error::closed:
        return QStringLiteral("sway closed its IPC socket");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

QByteArray encode(quint32 type, const QByteArray& payload)
{
    QByteArray message(kMagic, kMagicSize);
    // The length counts the payload without the header: an empty payload gives a 14-byte message
    // with length 0.
    const quint32 header[2] = { quint32(payload.size()), type };
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    return message + payload;
}

// Bytes are removed only along with a whole message, so a call after an error meets the same bytes
// and fails again.
Result<std::optional<Message>, Error> Reader::next()
{
    // Compares only as much of the magic as has arrived: a foreign stream is refused at its first
    // wrong byte, and an empty buffer passes.
    const qsizetype known = std::min(m_buffer.size(), kMagicSize);
    if (std::memcmp(m_buffer.constData(), kMagic, std::size_t(known)) != 0)
        return failure(Error::notSway);
    if (m_buffer.size() < kHeaderSize)
        return std::optional<Message>();
    const quint32 length = hostNumber(m_buffer.constData() + kMagicSize);
    // Checked before waiting for the payload, so that a false length cannot make the buffer grow
    // towards 4 GiB.
    if (length > largestPayload)
        return failure(Error::payloadTooLarge);
    if (m_buffer.size() < kHeaderSize + qsizetype(length))
        return std::optional<Message>();
    Message message;
    message.type = hostNumber(m_buffer.constData() + kMagicSize + 4);
    message.payload = m_buffer.mid(kHeaderSize, length);
    // What stays behind is the start of the next message. One append may bring several, so next()
    // has to be called until it returns nothing.
    m_buffer.remove(0, kHeaderSize + length);
    return std::optional(std::move(message));
}

bool subscriptionAccepted(const QByteArray& reply)
{
    // The reply is one small object; anything larger is not sway's.
    constexpr qsizetype kLargestReply = 4096;
    if (reply.size() > kLargestReply)
        return false;
    const Result<Json, JsonParseError> parsed = parseJson(reply);
    if (!parsed || !parsed->is_object())
        return false;
    const Json* success = member(*parsed, "success");
    // Only a JSON true counts; a 1 or the string "true" does not.
    return success && success->is_boolean() && success->get<bool>();
}

Result<std::optional<Window>, Error> focusedWindow(const QByteArray& tree)
{
    JsonLimits limits;
    limits.maxDepth = kDeepestTree;
    limits.maxElements = kMostNodes;
    // Eight times the largest payload, 64 MiB: parsed JSON takes more memory than its text.
    limits.maxParsedBytes = 8 * std::size_t(largestPayload);
    if (brokenJsonLimit(tree, limits))
        return failure(Error::notJson);
    const Result<Json, JsonParseError> parsed = parseJson(tree);
    if (!parsed)
        return failure(Error::notJson);
    if (!parsed->is_object())
        return failure(Error::unexpectedShape);

    // A stack of its own instead of recursion. The pointers lead into parsed, which is not changed
    // during the walk. Children are taken last first, which does not matter as the whole tree is
    // visited.
    std::vector<const Json*> pending { &*parsed };
    const Json* focused = nullptr;
    std::size_t visited = 0;
    while (!pending.empty()) {
        const Json& node = *pending.back();
        pending.pop_back();
        if (!node.is_object() || ++visited > kMostNodes)
            return failure(Error::unexpectedShape);
        if (const Json* flag = member(node, "focused")) {
            if (!flag->is_boolean())
                return failure(Error::unexpectedShape);
            if (flag->get<bool>()) {
                // The walk goes on after a match so that a second focused node is noticed rather
                // than the first one found winning.
                if (focused)
                    return failure(Error::ambiguousFocus);
                focused = &node;
            }
        }
        for (const char* children : { "nodes", "floating_nodes" }) {
            const Json* list = member(node, children);
            if (!list || list->is_null())
                continue;
            if (!list->is_array())
                return failure(Error::unexpectedShape);
            for (const Json& child : *list)
                pending.push_back(&child);
        }
    }
    if (!focused)
        return std::optional<Window>();
    return windowOf(*focused);
}

} // namespace cantomelle::SwayIpc
