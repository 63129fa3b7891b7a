/*
 * Reads and writes the system clipboard through Qt while keeping two counts: m_count for changes
 * by others and our own clears, and, on X11, m_fetches for requests for the content. A hand-over
 * runs in order: clearContents() resets the fetches, a write offers the new content, and
 * waitForHandOver() waits on the fetch count.
 */
#include "platform/linux/QtClipboard.h"

#include "platform/ClipboardHandOver.h"
#include "platform/linux/X11Connection.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>

#include <algorithm>

namespace cantomelle {

namespace {

// Lets the clipboard's own change notice of a write of ours pass without counting.
class OwnWrite {
public:
    explicit OwnWrite(bool& writing) : m_writing(writing) { m_writing = true; }
    ~OwnWrite() { m_writing = false; }
    OwnWrite(const OwnWrite&) = delete;
    OwnWrite& operator=(const OwnWrite&) = delete;

private:
    bool& m_writing;
};

} // namespace

QtClipboard::QtClipboard(QClipboard* clipboard, std::shared_ptr<X11Connection> x11, QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_x11(std::move(x11))
{
    if (m_x11) {
        m_clipboardAtom = m_x11->atom("CLIPBOARD");
        m_primaryAtom = m_x11->atom("PRIMARY");
        // TARGETS and TIMESTAMP ask about the content rather than for it; requests for these or
        // for MULTIPLE itself do not count as a fetch.
        m_metaTargets = {m_x11->atom("TARGETS"), m_x11->atom("TIMESTAMP"), m_x11->atom("MULTIPLE")};
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !m_writing)
            ++m_count;
    });
}

QtClipboard::~QtClipboard()
{
    if (m_x11)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool QtClipboard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that a client sent with SendEvent; with it masked off, such a
    // request is recognised as well.
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
    if ((request->selection == m_clipboardAtom || request->selection == m_primaryAtom)
        && std::find(m_metaTargets.begin(), m_metaTargets.end(), request->target) == m_metaTargets.end())
        ++m_fetches;
    return false; // Qt serves it
}

QCoro::Task<void> QtClipboard::waitForHandOver(Seconds timeout, CancelToken token)
{
    // Without X11 no requests are seen, so there is nothing to wait for.
    if (!m_x11)
        co_return;
    QCoro::Task<void> waiting = waitForClipboardFetch([this] { return m_fetches > 0; }, timeout, token);
    co_await waiting;
}

std::vector<ClipboardItemEntries> QtClipboard::items()
{
    const QMimeData* data = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!data)
        return {};
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return {};
    ClipboardItemEntries entries;
    for (const QString& format : formats)
        entries.push_back({format, data->hasFormat(format) ? std::optional<QByteArray>(data->data(format)) : std::nullopt});
    return {entries};
}

qint64 QtClipboard::clearContents()
{
    {
        OwnWrite own(m_writing);
        m_clipboard->clear(QClipboard::Clipboard);
    }
    // The clear is counted once, by hand, as its own notice is suppressed. A count of 7 becomes 8
    // here; our write after it leaves 8, while another program's copy makes it 9.
    m_clearedAt = ++m_count;
    // Fetches of the earlier content must not pass for a fetch of what is written next.
    m_fetches = 0;
    return m_count;
}

bool QtClipboard::setText(const QString& text)
{
    if (!mayWrite())
        return false;
    OwnWrite own(m_writing);
    m_clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

bool QtClipboard::writeItems(const std::vector<ClipboardItem>& items)
{
    if (!mayWrite())
        return false;
    // The clipboard holds one item.
    if (items.size() > 1)
        return false;
    auto* data = new QMimeData;
    for (const ClipboardItem& item : items) {
        for (const auto& [type, bytes] : item)
            data->setData(type, bytes);
    }
    OwnWrite own(m_writing);
    // The clipboard takes ownership of the data here.
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
    return true;
}

bool QtClipboard::setSelectionText(const QString& text)
{
    if (!m_clipboard->supportsSelection())
        return false;
    // Needs no OwnWrite, as the change listener counts the Clipboard mode only.
    m_clipboard->setText(text, QClipboard::Selection);
    return true;
}

std::optional<QString> QtClipboard::text()
{
    // Without text on the clipboard this is an empty string, not nullopt.
    return m_clipboard->text(QClipboard::Clipboard);
}

} // namespace cantomelle
