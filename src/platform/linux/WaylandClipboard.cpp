/*
 * Keeps the main thread's picture of the clipboard (offered types, fetched bytes, change count)
 * and passes reads and writes to the connection, whose thread owns the socket. Notices from that
 * thread arrive as queued calls, so they change the members here on this object's own thread. A
 * write needs clearContents first and is refused once a copy made elsewhere has raised the count.
 * Reads are coroutines that await the connection's answer.
 */
#include "platform/linux/WaylandClipboard.h"

#include "platform/ClipboardHandOver.h"
#include "platform/ClipboardText.h"
#include "platform/linux/WaylandInputConnection.h"

#include <QPointer>

namespace cantomelle {

namespace {

// One byte past what a saved clipboard may hold, so that a larger one is known as larger.
constexpr qint64 kFetchLimit = 8'000'001;

} // namespace

WaylandClipboard::WaylandClipboard(std::shared_ptr<WaylandInputConnection> connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
    // The connection calls these on its thread until this object replaces them; what they post
    // to this object goes with it.
    WaylandInputConnection::Listener listener;
    listener.changedElsewhere = [this](quint64 serial, QStringList types) {
        QMetaObject::invokeMethod(
            this, [this, serial, types = std::move(types)]() mutable { changedElsewhere(serial, std::move(types)); },
            Qt::QueuedConnection);
    };
    listener.fetched = [this] {
        QMetaObject::invokeMethod(
            this, [this] { ++m_fetches; }, Qt::QueuedConnection);
    };
    m_connection->setListener(std::move(listener));
}

WaylandClipboard::~WaylandClipboard()
{
    // The empty listener goes in under the connection's mutex, so after this line no callback can
    // run with this object's pointer.
    m_connection->setListener({});
}

// Drops bytes that belonged to the old selection. The raised count also makes mayWrite false until
// the next clearContents.
void WaylandClipboard::changedElsewhere(quint64 serial, QStringList types)
{
    m_seenSerial = serial;
    m_types = std::move(types);
    m_contents.reset();
    ++m_count;
}

std::vector<ClipboardItemEntries> WaylandClipboard::items()
{
    return selectionItems(m_types, m_contents);
}

qint64 WaylandClipboard::clearContents()
{
    // From count 1 and m_clearedAt 0, both become 2 and mayWrite holds. A copy elsewhere then
    // makes the count 3, and setText returns false.
    m_clearedAt = ++m_count;
    m_fetches = 0;
    offer({});
    return m_count;
}

void WaylandClipboard::offer(ClipboardItem contents)
{
    ClipboardItemEntries entries;
    m_types.clear();
    for (const auto& [type, bytes] : contents) {
        entries.push_back({ type, bytes });
        m_types.append(type);
    }
    m_contents = std::move(entries);
    // The serial lets the worker drop this write if it knows of a newer copy whose notice is still
    // queued here.
    m_connection->setSelection(std::move(contents), m_seenSerial);
}

bool WaylandClipboard::setText(const QString& text)
{
    if (!mayWrite())
        return false;
    offer(textClipboardItem(text));
    return true;
}

bool WaylandClipboard::writeItems(const std::vector<ClipboardItem>& items)
{
    // The selection holds one item.
    if (!mayWrite() || items.size() > 1)
        return false;
    offer(items.empty() ? ClipboardItem() : items.front());
    return true;
}

std::optional<QString> WaylandClipboard::text()
{
    if (!m_contents)
        return std::nullopt;
    return plainTextOf(*m_contents);
}

bool WaylandClipboard::setSelectionText(const QString&)
{
    return false;
}

QCoro::Task<void> WaylandClipboard::waitForHandOver(Seconds timeout, CancelToken token)
{
    QCoro::Task<void> waiting = waitForClipboardFetch([this] { return m_fetches > 0; }, timeout, token);
    co_await waiting;
}

QCoro::Task<void> WaylandClipboard::fetchContents(Seconds timeout, CancelToken token)
{
    if (m_contents || m_types.isEmpty() || token.isCancelled())
        co_return;
    // The object may be destroyed during the await, so this pointer is checked before a member is
    // touched.
    QPointer<WaylandClipboard> self(this);
    const qint64 count = m_count;
    const OneShot<std::optional<ClipboardItemEntries>> reading
        = m_connection->readSelection(std::nullopt, timeout.count(), kFetchLimit);
    std::optional<ClipboardItemEntries> read = co_await reading;
    // Contents that changed meanwhile are not this count's.
    if (self && read && self->m_count == count)
        self->m_contents = std::move(*read);
}

// Asks for the one text type and leaves m_contents as it was. No member is used after the await,
// so this object needs no guard.
QCoro::Task<std::optional<QString>> WaylandClipboard::pastedText(Seconds timeout, CancelToken token)
{
    if (token.isCancelled())
        co_return std::nullopt;
    const OneShot<std::optional<ClipboardItemEntries>> reading
        = m_connection->readSelection(utf8TextType, timeout.count(), kFetchLimit);
    const std::optional<ClipboardItemEntries> read = co_await reading;
    co_return read ? plainTextOf(*read) : std::nullopt;
}

} // namespace cantomelle
