/*
 * Sets and reads the selection through a mutter remote desktop session, with asynchronous D-Bus
 * calls for control and pipes, worked on by a background task, for the bytes. The constructor
 * starts a handshake of CreateSession, EnableClipboard and Start, and writes are refused until it
 * has succeeded. A writer first calls clearContents to claim the current change count; a change by
 * another owner raises the count and voids the claim. Signals tell of new owners and ask for the
 * offered bytes. The static coroutines take a QPointer, since the object may go while they wait.
 */
#include "platform/linux/MutterClipboard.h"

#include "platform/ClipboardHandOver.h"
#include "platform/ClipboardText.h"
#include "platform/linux/PipeTransfer.h"
#include "runtime/Background.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>

#include <qcoro/qcorodbuspendingcall.h>

#include <fcntl.h>

namespace cantomelle {

namespace {

const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// One byte past what a saved clipboard may hold, so that a larger one is known as larger.
constexpr qint64 kFetchLimit = 8'000'001;
// How long a client that pastes may take to take what this object serves.
constexpr double kServeSeconds = 2.0;
constexpr int kReadAttempts = 5;
constexpr Seconds kReadPause { 0.02 };

// mutter sends the types as a structure holding the list.
QStringList typesOf(const QVariant& value)
{
    // Qt leaves D-Bus containers it has not unpacked as a QDBusArgument. Anything else is
    // converted directly, and a missing value gives an empty list.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value.toStringList();
    const QDBusArgument argument = value.value<QDBusArgument>();
    QStringList types;
    if (argument.currentType() == QDBusArgument::StructureType) {
        argument.beginStructure();
        argument >> types;
        argument.endStructure();
    } else if (argument.currentType() == QDBusArgument::ArrayType) {
        argument >> types;
    }
    return types;
}

// The descriptor of a reply, as one this process owns.
std::shared_ptr<FileDescriptor> descriptorOf(const QDBusMessage& reply)
{
    // An error reply gives null, which the callers treat as a refusal.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return nullptr;
    const auto received = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!received.isValid())
        return nullptr;
    // The received descriptor is closed along with its Qt wrapper, so a duplicate is kept.
    // Close-on-exec keeps it out of programs started meanwhile.
    auto owned = std::make_shared<FileDescriptor>(::fcntl(received.fileDescriptor(), F_DUPFD_CLOEXEC, 0));
    return owned->isOpen() ? owned : nullptr;
}

} // namespace

MutterClipboard::MutterClipboard(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
    opening(QPointer(this));
}

MutterClipboard::~MutterClipboard()
{
    // The path is empty until CreateSession has been answered; before that there is no session to
    // stop.
    if (!m_session.isEmpty())
        m_bus.send(sessionCall(QStringLiteral("Stop")));
}

QDBusMessage MutterClipboard::sessionCall(const QString& method) const
{
    return QDBusMessage::createMethodCall(service, m_session, kSessionInterface, method);
}

bool MutterClipboard::fromSession(const QDBusMessage& message) const
{
    // An unknown owner matches nobody, so signals are refused until CreateSession has told who
    // mutter is.
    return !m_owner.isEmpty() && message.service() == m_owner && message.path() == m_session;
}

QCoro::Task<void> MutterClipboard::opening(QPointer<MutterClipboard> self)
{
    // A copy shares the same connection and stays usable if the object goes during a wait.
    QDBusConnection bus = self->m_bus;
    QDBusPendingCall creating = bus.asyncCall(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service, QStringLiteral("CreateSession")));
    const QDBusMessage created = co_await creating;
    if (!self || created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
        co_return;
    self->m_session = qvariant_cast<QDBusObjectPath>(created.arguments().constFirst()).path();
    self->m_owner = created.service();
    // No service name: naming one makes Qt ask the bus for its owner and wait. The sender is
    // checked on each signal instead.
    bus.connect(QString(), self->m_session, kSessionInterface, QStringLiteral("SelectionOwnerChanged"), self.data(),
        SLOT(ownerChanged(QDBusMessage)));
    bus.connect(QString(), self->m_session, kSessionInterface, QStringLiteral("SelectionTransfer"), self.data(),
        SLOT(transferAsked(QDBusMessage)));
    // The clipboard is turned on only after both signals are connected, so that the first
    // announcement is not missed.
    QDBusMessage enable = self->sessionCall(QStringLiteral("EnableClipboard"));
    enable << QVariantMap();
    QDBusPendingCall enabling = bus.asyncCall(enable);
    // A step that fails ends the handshake for good: m_ready stays false, writes return false and
    // reads give nothing.
    const QDBusMessage enabled = co_await enabling;
    if (!self || enabled.type() != QDBusMessage::ReplyMessage)
        co_return;
    QDBusPendingCall starting = bus.asyncCall(self->sessionCall(QStringLiteral("Start")));
    const QDBusMessage started = co_await starting;
    if (!self || started.type() != QDBusMessage::ReplyMessage)
        co_return;
    self->m_ready = true;
    Q_EMIT self->readyChanged();
}

void MutterClipboard::ownerChanged(const QDBusMessage& message)
{
    if (!fromSession(message) || message.arguments().isEmpty())
        return;
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constFirst());
    // This is mutter's answer to an offer made here, not a foreign change, so the count stays.
    // After an emptying nothing is served, and the answer does not count as owning.
    if (options.value(QStringLiteral("session-is-owner")).toBool()) {
        m_owned = m_served.has_value();
        return;
    }
    const QStringList types = typesOf(options.value(QStringLiteral("mime-types")));
    // The empty list that follows an emptying of our own is skipped once; otherwise it would look
    // like another application clearing the clipboard. A list with types is a real change even
    // then.
    const bool ownEmptying = m_emptying && types.isEmpty();
    m_emptying = false;
    if (ownEmptying)
        return;
    m_types = types;
    m_contents.reset();
    m_served.reset();
    m_owned = false;
    // Ends the writer's claim: clearContents takes the count from 1 to 2 and claims 2, a copy
    // elsewhere makes it 3, and setText then returns false.
    ++m_count;
}

void MutterClipboard::transferAsked(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (!fromSession(message) || arguments.size() < 2)
        return;
    // The coroutine runs on after this slot returns; dropping a QCoro task does not cancel it.
    serving(QPointer(this), arguments.at(0).toString(), arguments.at(1).toUInt());
}

QCoro::Task<void> MutterClipboard::serving(QPointer<MutterClipboard> self, QString type, uint serial)
{
    QDBusConnection bus = self->m_bus;
    // Reports the end of a transfer under its serial, on failure too, so that mutter is not left
    // waiting for bytes that will not come.
    auto done = [self, bus, serial](bool written) mutable {
        if (!self)
            return;
        QDBusMessage message = self->sessionCall(QStringLiteral("SelectionWriteDone"));
        message << serial << written;
        bus.send(message);
    };
    const auto served = self->m_served ? self->m_served->find(type) : ClipboardItem::const_iterator();
    // The first test also keeps the default iterator from being compared when nothing is served.
    if (!self->m_served || served == self->m_served->end()) {
        done(false);
        co_return;
    }
    // Held separately, because a new offer may replace m_served while these bytes are still being
    // written.
    const QByteArray bytes = served->second;
    // Counted on the request, so waitForHandOver can end before the bytes have been written.
    ++self->m_fetches;
    QDBusMessage write = self->sessionCall(QStringLiteral("SelectionWrite"));
    write << serial;
    QDBusPendingCall asking = bus.asyncCall(write);
    const QDBusMessage reply = co_await asking;
    const std::shared_ptr<FileDescriptor> pipe = descriptorOf(reply);
    if (!pipe) {
        done(false);
        co_return;
    }
    // The pipe is written in the background, where a slow reader does not hold up the main thread;
    // the captured pointer keeps the descriptor open.
    auto writing = [pipe, bytes] { return writePipe(*pipe, bytes, kServeSeconds); };
    QCoro::Task<bool> transfer = runInBackground(std::move(writing));
    const bool written = co_await transfer;
    done(written);
}

QCoro::Task<std::optional<QByteArray>> MutterClipboard::reading(
    QPointer<MutterClipboard> self, QString type, double timeoutSeconds)
{
    if (!self || !self->m_ready)
        co_return std::nullopt;
    std::shared_ptr<FileDescriptor> pipe;
    // mutter takes one read at a time: one it refused is asked again after a moment.
    for (int attempt = 0; !pipe && attempt < kReadAttempts; ++attempt) {
        // The first attempt goes out at once, so five attempts add at most four pauses, 0.08
        // seconds, to the time the replies take.
        if (attempt > 0) {
            QCoro::Task<void> pause = clock().sleepFor(kReadPause);
            co_await pause;
        }
        if (!self)
            co_return std::nullopt;
        QDBusMessage read = self->sessionCall(QStringLiteral("SelectionRead"));
        read << type;
        QDBusPendingCall asking = self->m_bus.asyncCall(read);
        const QDBusMessage reply = co_await asking;
        pipe = descriptorOf(reply);
    }
    if (!pipe)
        co_return std::nullopt;
    auto fetching = [pipe, timeoutSeconds] { return readPipe(*pipe, timeoutSeconds, kFetchLimit); };
    QCoro::Task<std::optional<QByteArray>> transfer = runInBackground(std::move(fetching));
    co_return co_await transfer;
}

std::vector<ClipboardItemEntries> MutterClipboard::items()
{
    return selectionItems(m_types, m_contents);
}

qint64 MutterClipboard::clearContents()
{
    m_clearedAt = ++m_count;
    // Starts over so that only fetches from here on count as a hand-over.
    m_fetches = 0;
    return m_count;
}

void MutterClipboard::offer(ClipboardItem contents)
{
    ClipboardItemEntries entries;
    QStringList types;
    for (const auto& [type, bytes] : contents) {
        entries.push_back({ type, bytes });
        types.append(type);
    }
    m_types = types;
    m_contents = std::move(entries);
    // Unknown again until mutter confirms this offer; pastedText waits for that.
    m_owned = false;
    QDBusMessage message = sessionCall(QStringLiteral("SetSelection"));
    if (types.isEmpty()) {
        // No types gives the selection up: mutter keeps a text of its own then.
        m_served.reset();
        m_emptying = true;
        message << QVariantMap();
    } else {
        m_served = std::move(contents);
        message << QVariantMap { { QStringLiteral("mime-types"), types } };
    }
    m_bus.send(message);
}

bool MutterClipboard::setText(const QString& text)
{
    // Fails unless clearContents was called and no other owner has appeared since.
    if (!m_ready || !mayWrite())
        return false;
    offer(textClipboardItem(text));
    return true;
}

bool MutterClipboard::writeItems(const std::vector<ClipboardItem>& items)
{
    // The selection holds one item.
    if (!m_ready || !mayWrite() || items.size() > 1)
        return false;
    // An empty list makes an empty offer, which gives the selection up.
    offer(items.empty() ? ClipboardItem() : items.front());
    return true;
}

std::optional<QString> MutterClipboard::text()
{
    // After a change by another owner there is no text until fetchContents has run.
    if (!m_contents)
        return std::nullopt;
    return plainTextOf(*m_contents);
}

bool MutterClipboard::setSelectionText(const QString&)
{
    return false;
}

QCoro::Task<void> MutterClipboard::waitForHandOver(Seconds timeout, CancelToken token)
{
    QCoro::Task<void> waiting = waitForClipboardFetch([this] { return m_fetches > 0; }, timeout, token);
    co_await waiting;
}

QCoro::Task<void> MutterClipboard::fetchContents(Seconds timeout, CancelToken token)
{
    // Contents written here or fetched before are already complete.
    if (m_contents || token.isCancelled())
        co_return;
    QPointer<MutterClipboard> self(this);
    const qint64 count = m_count;
    // A selection made before the session opened was never announced to it: its text is asked for.
    const bool announced = !m_types.isEmpty();
    const QStringList types = announced ? m_types : QStringList { utf8TextType };
    ClipboardItemEntries entries;
    qint64 total = 0;
    for (const QString& type : types) {
        QCoro::Task<std::optional<QByteArray>> fetching = reading(self, type, timeout.count());
        std::optional<QByteArray> bytes = co_await fetching;
        // The selection changed during the read, so these bytes belong to the old one and must not
        // be stored under the new types.
        if (!self || self->m_count != count)
            co_return;
        // The limit is on the sum of the types. With 5,000,000 bytes and then 3,500,000, the total
        // is 8,500,000: the second type loses its bytes, and so do those after it, as the total
        // never falls. Exactly 8,000,000 is still kept.
        total += bytes ? bytes->size() : 0;
        if (total >= kFetchLimit)
            bytes.reset();
        // An announced type stays listed without its bytes, so a reader can tell that something
        // was left out. The unannounced text is listed only if it arrived.
        if (bytes || announced)
            entries.push_back({ type, std::move(bytes) });
    }
    if (!announced)
        for (const ClipboardEntry& entry : entries)
            self->m_types.append(entry.type);
    self->m_contents = std::move(entries);
}

QCoro::Task<std::optional<QString>> MutterClipboard::pastedText(Seconds timeout, CancelToken token)
{
    QPointer<MutterClipboard> self(this);
    const qint64 count = m_count;
    // mutter answers an offer by naming its owner; until then a paste would still get the
    // selection from before.
    QCoro::Task<void> answered = waitForClipboardFetch(
        [self, count] { return !self || !self->m_served || self->m_owned || self->m_count != count; }, timeout, token);
    // Ends when the offer is confirmed, when nothing is served, when another owner takes over,
    // when the object goes, or at the timeout.
    co_await answered;
    if (!self || token.isCancelled())
        co_return std::nullopt;
    // Only a confirmed and unchanged offer is answered from memory, since mutter will not hand a
    // session its own selection.
    if (self->m_served && self->m_owned && self->m_count == count)
        co_return self->text();
    // Otherwise mutter is asked for the text that a paste would get now.
    QCoro::Task<std::optional<QByteArray>> fetching = reading(self, utf8TextType, timeout.count());
    const std::optional<QByteArray> bytes = co_await fetching;
    co_return bytes ? std::optional(QString::fromUtf8(*bytes)) : std::nullopt;
}

} // namespace cantomelle
