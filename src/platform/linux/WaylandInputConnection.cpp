/*
 * Runs one worker thread that owns the Wayland socket: it watches the clipboard selection, serves
 * and reads its bytes through pipes, and sends key chords through a virtual keyboard. Public
 * methods post closures to the worker and wake it through an eventfd; results come back through
 * OneShot values and the listener. The loop polls the socket, the eventfd and the open pipes
 * without blocking on a pipe, so the process can read a selection it serves itself. At the end the
 * display is torn down first, then the remaining requests are answered with nothing.
 */
#include "platform/linux/WaylandInputConnection.h"

#include "platform/linux/WaylandKeymap.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cantomelle {

namespace {

// Offered with every selection of ours, so that the compositor's notice of it is known as ours.
constexpr char kOwnType[] = "application/x-cantomelle-own";

using SteadyClock = std::chrono::steady_clock;

// Keeps the low 32 bits, so the value wraps after about 49.7 days. Key events carry a 32-bit
// millisecond time with no fixed base.
quint32 milliseconds()
{
    return quint32(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count());
}

// A reader that closed its end before taking everything: the thread blocks the signal (it
// would end the process) and takes it here.
void consumeBrokenPipe()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // A zero timeout makes the wait return at once, also when no signal is pending.
    const timespec now {};
    (void)sigtimedwait(&pipe, nullptr, &now);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// Shared by the callers' threads and the worker's. The mutex guards commands, stopping, ended,
// listener, availability and waiting; the Wayland objects and the tables of reads and writes
// belong to the thread and take no lock. displayName and wake are set before the thread starts.
struct WaylandInputConnection::Worker {
    struct Offer {
        zwlr_data_control_offer_v1* proxy = nullptr;
        QStringList types;
    };
    // One type of one read of the selection.
    struct PendingRead {
        int fd = -1;
        // Position in the entries of the ReadRequest that `request` names. Entries are added only
        // while the reads are being started, so it stays valid.
        std::size_t entry = 0;
        quint64 request = 0;
        QByteArray bytes;
    };
    struct ReadRequest {
        OneShot<std::optional<ClipboardItemEntries>> done;
        ClipboardItemEntries entries;
        SteadyClock::time_point deadline;
        qint64 byteLimit = 0;
        // Summed over all types of the request, so the limit holds for the whole read and not for
        // each type.
        qint64 bytes = 0;
        // Pipes not yet finished; the request is answered when this falls to zero.
        int open = 0;
    };
    // A read waits for the compositor to answer everything asked before it.
    struct SyncedRead {
        OneShot<std::optional<ClipboardItemEntries>> done;
        std::optional<QString> type;
        double timeoutSeconds = 0;
        qint64 byteLimit = 0;
    };
    struct PendingWrite {
        int fd = -1;
        QByteArray bytes;
        qsizetype written = 0;
    };

    QByteArray displayName;
    std::thread thread;
    int wake = -1;
    std::mutex mutex;
    std::deque<std::function<void()>> commands;
    bool stopping = false;
    // The thread has left the socket: nothing more is queued.
    bool ended = false;
    Listener listener;
    std::optional<Availability> availability;
    std::vector<OneShot<Availability>> waiting;

    // Worker thread only from here on.
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    zwlr_data_control_device_v1* device = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    std::optional<WaylandKeymap> keymap;
    std::map<zwlr_data_control_offer_v1*, QStringList> offers;
    // Its proxy is also a key in offers, and disconnect destroys it through that map.
    std::optional<Offer> selection;
    zwlr_data_control_source_v1* ownSource = nullptr;
    // Contents stay until the compositor cancels their source, so an older source can still be
    // served after ownSource names a newer one.
    std::map<zwlr_data_control_source_v1*, ClipboardItem> sources;
    // Counts selections that are not this connection's own; setSelection compares it with the
    // serial its caller last heard of.
    quint64 elsewhereSerial = 0;
    // Asks of this connection's own offer it made itself, which are no other client's fetch.
    int ownAsks = 0;
    quint64 nextRequest = 1;
    std::map<quint64, ReadRequest> requests;
    std::vector<PendingRead> reads;
    std::vector<PendingWrite> writes;
    std::map<wl_callback*, SyncedRead> syncs;

    // After the end a command runs at once: with no display it only answers.
    void post(std::function<void()> command)
    {
        {
            // After the end the command runs on the caller's thread, with the mutex released. It
            // sees display as null, because disconnect cleared it before ended was set under this
            // mutex.
            std::unique_lock lock(mutex);
            if (ended) {
                lock.unlock();
                command();
                return;
            }
            commands.push_back(std::move(command));
        }
        const quint64 one = 1;
        (void)::write(wake, &one, sizeof one);
    }

    // Under the lock, so that a listener being replaced is never called after.
    template <class Call> void tell(Call call)
    {
        // The mutex is not recursive and is held during the call, so a listener must not call
        // setListener or post work from here. WaylandClipboard's callbacks only queue a call.
        std::lock_guard lock(mutex);
        call(listener);
    }

    void announce(Availability available)
    {
        // The value is stored and the waiting shots are taken in one locked step, so a shot from
        // ready() is either in this list or finds the value. They are completed after the lock is
        // gone.
        std::vector<OneShot<Availability>> told;
        {
            std::lock_guard lock(mutex);
            availability = available;
            told.swap(waiting);
        }
        for (const OneShot<Availability>& shot : told)
            shot.complete(available);
    }

    void run();
    bool connect();
    void loop();
    void disconnect();
    // `first` and `count` say where the reads or writes polled stand in `polled`; any added
    // since stand after them.
    void serveReads(const std::vector<pollfd>& polled, std::size_t first, std::size_t count);
    void serveWrites(const std::vector<pollfd>& polled, std::size_t first, std::size_t count);
    void endExpiredReads();
    void finishRead(std::size_t index, bool whole);
    void completeRequest(quint64 id);
    void failAll();

    void uploadKeymap();
    void setSelection(ClipboardItem contents, quint64 seenSerial);
    void readSelection(OneShot<std::optional<ClipboardItemEntries>> done, std::optional<QString> type,
        double timeoutSeconds, qint64 byteLimit);
    void startRead(SyncedRead read);
    void press(WaylandKeymap::Chord chord);

    void synced(wl_callback* callback);
    void selectionChanged(zwlr_data_control_offer_v1* offer);
    void sourceAsked(zwlr_data_control_source_v1* source, const char* type, int fd);
    void sourceCancelled(zwlr_data_control_source_v1* source);
};

namespace {

using Worker = WaylandInputConnection::Worker;

void offerType(void* data, zwlr_data_control_offer_v1* offer, const char* type)
{
    auto* worker = static_cast<Worker*>(data);
    const auto found = worker->offers.find(offer);
    if (found != worker->offers.end())
        found->second.append(QString::fromUtf8(type));
}

const zwlr_data_control_offer_v1_listener kOfferListener = { offerType };

// An offer is introduced here, then its types are listed, then a selection event names it. The
// listener has to be attached now, or the type events would be lost and the offer would seem
// empty.
void deviceOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    auto* worker = static_cast<Worker*>(data);
    worker->offers[offer] = {};
    zwlr_data_control_offer_v1_add_listener(offer, &kOfferListener, worker);
}

void deviceSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    static_cast<Worker*>(data)->selectionChanged(offer);
}

// From here on writes are dropped and reads answer with nothing, since both check device first.
void deviceFinished(void* data, zwlr_data_control_device_v1* device)
{
    auto* worker = static_cast<Worker*>(data);
    zwlr_data_control_device_v1_destroy(device);
    worker->device = nullptr;
}

void devicePrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    // Only the clipboard is used; the primary selection's offer goes at once.
    auto* worker = static_cast<Worker*>(data);
    if (!offer)
        return;
    worker->offers.erase(offer);
    zwlr_data_control_offer_v1_destroy(offer);
}

const zwlr_data_control_device_v1_listener kDeviceListener
    = { deviceOffer, deviceSelection, deviceFinished, devicePrimarySelection };

void sourceSend(void* data, zwlr_data_control_source_v1* source, const char* type, int fd)
{
    static_cast<Worker*>(data)->sourceAsked(source, type, fd);
}

void sourceCancelled(void* data, zwlr_data_control_source_v1* source)
{
    static_cast<Worker*>(data)->sourceCancelled(source);
}

const zwlr_data_control_source_v1_listener kSourceListener = { sourceSend, sourceCancelled };

// Takes the first global of each kind and binds it at version 1, whatever version is advertised. A
// kind that is not advertised leaves its pointer null, which connect turns into a missing device
// or keyboard.
void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* worker = static_cast<Worker*>(data);
    const std::string_view kind(interface);
    if (kind == wl_seat_interface.name && !worker->seat)
        worker->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (kind == zwlr_data_control_manager_v1_interface.name && !worker->manager)
        worker->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    else if (kind == zwp_virtual_keyboard_manager_v1_interface.name && !worker->keyboardManager)
        worker->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    (void)version;
}

void registryGlobalRemove(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener kRegistryListener = { registryGlobal, registryGlobalRemove };

void callbackDone(void* data, wl_callback* callback, uint32_t)
{
    static_cast<Worker*>(data)->synced(callback);
}

const wl_callback_listener kCallbackListener = { callbackDone };

} // namespace

void Worker::run()
{
    // The mask holds for this thread only and is set before a pipe can be written to.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    if (!connect()) {
        // The order matters: failAll runs leftover commands on the spot, and they rely on display
        // being null to answer without using the connection.
        disconnect();
        failAll();
        announce({});
        return;
    }
    announce({ true, device != nullptr, keyboard != nullptr });
    loop();
    disconnect();
    failAll();
}

bool Worker::connect()
{
    display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return false;
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    // This round trip brings in the globals; without it seat and the managers would still be null
    // below.
    if (wl_display_roundtrip(display) < 0)
        return false;
    if (seat && manager) {
        device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
        zwlr_data_control_device_v1_add_listener(device, &kDeviceListener, this);
    }
    if (seat && keyboardManager) {
        // No keymap means no keyboard, and press then does nothing.
        keymap = WaylandKeymap::make();
        if (keymap) {
            keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager, seat);
            uploadKeymap();
        }
    }
    // The second answers with the selection as it stands.
    return wl_display_roundtrip(display) >= 0;
}

void Worker::uploadKeymap()
{
    // The compositor takes the keymap as a descriptor and a size, hence the anonymous memory file.
    // One write may take only part of the text, so the loop goes on from where it stopped.
    // libwayland duplicates the descriptor when the request is queued, so ours can be closed right
    // after.
    const int fd = memfd_create("cantomelle-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return;
    qsizetype written = 0;
    while (written < keymap->text.size()) {
        const ssize_t n = ::write(fd, keymap->text.constData() + written, std::size_t(keymap->text.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    if (written == keymap->text.size())
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, quint32(written));
    ::close(fd);
}

void Worker::loop()
{
    for (;;) {
        // Preparing fails while events are still queued, so those are dispatched first. Once it
        // succeeds, each way on must go through wl_display_read_events or wl_display_cancel_read.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return;
        }
        bool flushLater = false;
        if (wl_display_flush(display) < 0) {
            if (errno != EAGAIN) {
                wl_display_cancel_read(display);
                return;
            }
            // EAGAIN means the socket's buffer is full; polling for POLLOUT too wakes the loop
            // when the rest can go out.
            flushLater = true;
        }
        std::vector<pollfd> polled;
        polled.push_back({ wl_display_get_fd(display), short(POLLIN | (flushLater ? POLLOUT : 0)), 0 });
        polled.push_back({ wake, POLLIN, 0 });
        // With two reads and one write, the reads stand at 2 and 3 and the write at 4, after the
        // display at 0 and the wake at 1. Dispatching and commands below may append to both lists;
        // what they add has no poll result yet and waits for the next turn.
        const std::size_t firstRead = polled.size();
        for (const PendingRead& read : reads)
            polled.push_back({ read.fd, POLLIN, 0 });
        const std::size_t firstWrite = polled.size();
        for (const PendingWrite& write : writes)
            polled.push_back({ write.fd, POLLOUT, 0 });
        int timeout = -1;
        for (const auto& [id, request] : requests) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - SteadyClock::now());
            // The cast cuts the fraction, so one is added: 2.7 ms left becomes 3, and the poll
            // does not wake just short of the deadline and spin. A deadline long past gives 0, as
            // a negative value would mean waiting without limit.
            const int ms = int(std::max<qint64>(0, left.count() + 1));
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        // An interrupted poll leaves revents at their initial 0, so the turn cancels the prepared
        // read and serves no pipe.
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return;
        }
        if (polled[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0)
                return;
        } else {
            wl_display_cancel_read(display);
        }
        if (polled[0].revents & (POLLERR | POLLHUP))
            return;
        if (wl_display_dispatch_pending(display) < 0)
            return;
        if (polled[1].revents & POLLIN) {
            // One read resets the eventfd's counter, so three posts may cause a single wake-up.
            // The swap below therefore takes the whole queue, and the commands run without the
            // mutex.
            quint64 count = 0;
            (void)::read(wake, &count, sizeof count);
            std::deque<std::function<void()>> work;
            {
                std::lock_guard lock(mutex);
                // Commands still queued stay where they are, and failAll answers them.
                if (stopping)
                    return;
                work.swap(commands);
            }
            for (std::function<void()>& command : work)
                command();
        }
        serveWrites(polled, firstWrite, polled.size() - firstWrite);
        serveReads(polled, firstRead, firstWrite - firstRead);
        endExpiredReads();
    }
}

void Worker::serveReads(const std::vector<pollfd>& polled, std::size_t first, std::size_t count)
{
    // Back to front, so that finishing one leaves the indices before it in place.
    for (std::size_t i = count; i-- > 0;) {
        // A writer that closes its end may show up as POLLHUP alone, and only the read below finds
        // the end of the data.
        if (!(polled[first + i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        PendingRead& read = reads[i];
        ReadRequest& request = requests[read.request];
        char buffer[65536];
        // Takes at most 64 KiB of a type in one turn, so a large transfer does not hold up the
        // others.
        const ssize_t n = ::read(read.fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Zero is the end of the pipe and makes the bytes whole; an error drops them.
        if (n <= 0) {
            finishRead(i, n == 0);
            continue;
        }
        // With a limit of 8,000,001, a total of exactly that passes and one more byte drops the
        // type it came with. The total is not lowered again, so further bytes of another type drop
        // that one too, while types that have already ended keep their data.
        request.bytes += n;
        if (request.bytes > request.byteLimit) {
            finishRead(i, false);
            continue;
        }
        read.bytes.append(buffer, n);
    }
}

// Writes what each pipe takes and keeps the offset for the next turn: of 100,000 bytes with 65,536
// accepted, 34,464 are left. It goes back to front so that erasing a finished write does not shift
// those still to be visited.
void Worker::serveWrites(const std::vector<pollfd>& polled, std::size_t first, std::size_t count)
{
    for (std::size_t i = count; i-- > 0;) {
        if (!(polled[first + i].revents & (POLLOUT | POLLHUP | POLLERR)))
            continue;
        PendingWrite& write = writes[i];
        // With nothing left to write n is 0, and the close below gives the reader its end of data.
        // Empty contents and types the source does not hold are answered this way.
        const ssize_t n = write.written < write.bytes.size() ? ::write(write.fd,
                              write.bytes.constData() + write.written, std::size_t(write.bytes.size() - write.written))
                                                             : 0;
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0 && errno == EPIPE)
            consumeBrokenPipe();
        if (n > 0)
            write.written += n;
        if (n < 0 || write.written >= write.bytes.size()) {
            closeFd(write.fd);
            writes.erase(writes.begin() + qsizetype(i));
        }
    }
}

// A type that has not ended by the deadline is given up together with the bytes it had; types that
// were whole stay in the answer.
void Worker::endExpiredReads()
{
    const SteadyClock::time_point now = SteadyClock::now();
    for (std::size_t i = reads.size(); i-- > 0;) {
        if (requests[reads[i].request].deadline <= now)
            finishRead(i, false);
    }
}

// Takes one pipe out of the table and settles its entry. If the data is not whole, the entry keeps
// its type but has no data, so the caller still sees what was offered. The last open pipe of a
// request also answers it.
void Worker::finishRead(std::size_t index, bool whole)
{
    PendingRead read = std::move(reads[index]);
    reads.erase(reads.begin() + qsizetype(index));
    closeFd(read.fd);
    ReadRequest& request = requests[read.request];
    if (whole)
        request.entries[read.entry].data = std::move(read.bytes);
    if (--request.open == 0)
        completeRequest(read.request);
}

// The answer holds a value here even if some entries have no data; an empty optional is kept for
// reads that could not be made at all.
void Worker::completeRequest(quint64 id)
{
    const auto found = requests.find(id);
    if (found == requests.end())
        return;
    ReadRequest request = std::move(found->second);
    requests.erase(found);
    request.done.complete(std::optional<ClipboardItemEntries>(std::move(request.entries)));
}

// Answers started reads, reads waiting for their sync, and commands that never ran. Setting ended
// and taking the queue is one locked step, so a command is either in this last batch or run by
// post itself, and no read is left waiting.
void Worker::failAll()
{
    for (PendingRead& read : reads)
        closeFd(read.fd);
    reads.clear();
    for (PendingWrite& write : writes)
        closeFd(write.fd);
    writes.clear();
    for (auto& [id, request] : requests)
        request.done.complete(std::optional<ClipboardItemEntries>());
    requests.clear();
    for (auto& [callback, read] : syncs)
        read.done.complete(std::optional<ClipboardItemEntries>());
    syncs.clear();
    std::deque<std::function<void()>> left;
    {
        std::lock_guard lock(mutex);
        ended = true;
        left.swap(commands);
    }
    // Requests queued after the end answer too: with nothing.
    for (std::function<void()>& command : left)
        command();
}

void Worker::disconnect()
{
    if (!display)
        return;
    for (auto& [offer, types] : offers)
        zwlr_data_control_offer_v1_destroy(offer);
    offers.clear();
    selection.reset();
    for (auto& [source, contents] : sources)
        zwlr_data_control_source_v1_destroy(source);
    sources.clear();
    ownSource = nullptr;
    // Only the proxies go here; the entries stay in syncs for failAll to answer.
    for (auto& [callback, read] : syncs)
        wl_callback_destroy(callback);
    // Proxies have to be destroyed before wl_display_disconnect frees the display they belong to.
    if (keyboard)
        zwp_virtual_keyboard_v1_destroy(keyboard);
    if (keyboardManager)
        zwp_virtual_keyboard_manager_v1_destroy(keyboardManager);
    if (device)
        zwlr_data_control_device_v1_destroy(device);
    if (manager)
        zwlr_data_control_manager_v1_destroy(manager);
    if (seat)
        wl_seat_destroy(seat);
    if (registry)
        wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
    display = nullptr;
    keyboard = nullptr;
    device = nullptr;
}

// Makes the new offer current, destroys the one it replaces, and reports the change unless it is
// our own. It is ours if the marker type is present while ownSource is set; otherwise the
// clipboard's count would rise at its own writes and block the next one. A null offer means an
// empty selection and is reported without types.
void Worker::selectionChanged(zwlr_data_control_offer_v1* offer)
{
    if (selection && selection->proxy != offer) {
        offers.erase(selection->proxy);
        zwlr_data_control_offer_v1_destroy(selection->proxy);
    }
    selection.reset();
    QStringList types;
    if (offer) {
        types = offers[offer];
        selection = Offer { offer, types };
    }
    const QString own = QString::fromLatin1(kOwnType);
    if (ownSource && types.contains(own))
        return;
    ++elsewhereSerial;
    types.removeAll(own);
    tell([&](const Listener& told) {
        if (told.changedElsewhere)
            told.changedElsewhere(elsewhereSerial, types);
    });
}

// Queues the bytes of one type for serveWrites. The descriptor is made non-blocking so that a slow
// reader cannot stall the loop. The marker type carries no data, so it is closed at once and not
// counted as a fetch.
void Worker::sourceAsked(zwlr_data_control_source_v1* source, const char* type, int fd)
{
    const auto found = sources.find(source);
    const QString asked = QString::fromUtf8(type);
    if (found == sources.end() || asked == QLatin1String(kOwnType)) {
        ::close(fd);
        return;
    }
    const auto entry = found->second.find(asked);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    writes.push_back({ fd, entry == found->second.end() ? QByteArray() : entry->second, 0 });
    if (ownAsks > 0) {
        --ownAsks;
        return;
    }
    // Told when the bytes are queued, not when the reader has taken them.
    tell([](const Listener& told) {
        if (told.fetched)
            told.fetched();
    });
}

void Worker::sourceCancelled(zwlr_data_control_source_v1* source)
{
    sources.erase(source);
    // A second write of our own gets the first source cancelled when ownSource already names the
    // second. Then only the old contents go, and ownAsks keeps its value.
    if (ownSource == source) {
        ownSource = nullptr;
        ownAsks = 0;
    }
    zwlr_data_control_source_v1_destroy(source);
}

void Worker::setSelection(ClipboardItem contents, quint64 seenSerial)
{
    // Somebody copied after the caller last looked: theirs stays.
    if (!device || seenSerial != elsewhereSerial)
        return;
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager);
    zwlr_data_control_source_v1_add_listener(source, &kSourceListener, this);
    for (const auto& [type, bytes] : contents)
        zwlr_data_control_source_v1_offer(source, type.toUtf8().constData());
    // Offered even when contents is empty, so a clear is also recognized as ours when its notice
    // comes.
    zwlr_data_control_source_v1_offer(source, kOwnType);
    sources[source] = std::move(contents);
    ownSource = source;
    zwlr_data_control_device_v1_set_selection(device, source);
}

// A read takes three steps: the sync here, synced when its answer comes, then startRead. The
// timeout is counted from startRead, so the wait for the sync is not part of it.
void Worker::readSelection(OneShot<std::optional<ClipboardItemEntries>> done, std::optional<QString> type,
    double timeoutSeconds, qint64 byteLimit)
{
    if (!device) {
        done.complete(std::optional<ClipboardItemEntries>());
        return;
    }
    // The selection this thread knows may still be the one before a write just asked for.
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kCallbackListener, this);
    syncs[callback] = { done, std::move(type), timeoutSeconds, byteLimit };
}

void Worker::synced(wl_callback* callback)
{
    const auto found = syncs.find(callback);
    wl_callback_destroy(callback);
    if (found == syncs.end())
        return;
    SyncedRead read = std::move(found->second);
    syncs.erase(found);
    if (!device) {
        read.done.complete(std::optional<ClipboardItemEntries>());
        return;
    }
    startRead(std::move(read));
}

// Opens one pipe for each offered type that matches, all under one request id. If nothing matches
// or the selection is empty, the request is answered at once with no entries.
void Worker::startRead(SyncedRead read)
{
    const std::optional<QString>& type = read.type;
    ReadRequest request;
    request.done = read.done;
    request.byteLimit = read.byteLimit;
    request.deadline = SteadyClock::now()
        + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(read.timeoutSeconds));
    const quint64 id = nextRequest++;
    if (selection) {
        for (const QString& offered : selection->types) {
            if (offered == QLatin1String(kOwnType) || (type && offered != *type))
                continue;
            int ends[2];
            if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
                // A type whose pipe could not be made stays in the answer without data.
                request.entries.push_back({ offered, std::nullopt });
                continue;
            }
            // Our copy of the write end must be closed after this, or the pipe would not end when
            // the source closes its own. libwayland holds a duplicate until the request is sent.
            zwlr_data_control_offer_v1_receive(selection->proxy, offered.toUtf8().constData(), ends[1]);
            // Reading our own selection comes back as a send event on this same thread. Two types
            // read make this 2, and sourceAsked brings it back to 0 without reporting a fetch.
            if (ownSource && selection->types.contains(QLatin1String(kOwnType)))
                ++ownAsks;
            ::close(ends[1]);
            // The size is the index that the next push_back fills, so this line has to come before
            // it.
            reads.push_back({ ends[0], request.entries.size(), id, {} });
            request.entries.push_back({ offered, std::nullopt });
            ++request.open;
        }
    }
    // Taken before request is moved into the map on the next line.
    const bool open = request.open > 0;
    requests.emplace(id, std::move(request));
    if (!open)
        completeRequest(id);
}

// Modifiers go down before the key and are cleared after it; without the last call they would stay
// held for whatever is typed next.
void Worker::press(WaylandKeymap::Chord chord)
{
    if (!keyboard)
        return;
    zwp_virtual_keyboard_v1_modifiers(keyboard, chord.modifiers, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), chord.key, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), chord.key, WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
}

// The thread and the posted commands use a plain pointer to the Worker, which holds because the
// destructor joins before m_worker is released. The eventfd has to exist before the thread starts,
// since the loop polls it.
WaylandInputConnection::WaylandInputConnection(QByteArray display) : m_worker(std::make_shared<Worker>())
{
    m_worker->displayName = std::move(display);
    m_worker->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_worker->thread = std::thread([worker = m_worker.get()] { worker->run(); });
}

// stopping is set before the wake-up, so the loop finds it when it reads the eventfd; the counter
// keeps a wake-up that comes while connect is still running. The eventfd is closed only after the
// join, because the thread polls it until then.
WaylandInputConnection::~WaylandInputConnection()
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stopping = true;
        m_worker->listener = {};
    }
    const quint64 one = 1;
    (void)::write(m_worker->wake, &one, sizeof one);
    m_worker->thread.join();
    closeFd(m_worker->wake);
}

std::optional<WaylandInputConnection::Availability> WaylandInputConnection::availability() const
{
    std::lock_guard lock(m_worker->mutex);
    return m_worker->availability;
}

// Checking and queueing share one lock, so announce cannot slip in between and leave the shot
// waiting. The second look at the value is sound because announce runs once per connection and the
// value is not cleared.
OneShot<WaylandInputConnection::Availability> WaylandInputConnection::ready() const
{
    OneShot<Availability> shot;
    {
        std::lock_guard lock(m_worker->mutex);
        if (!m_worker->availability) {
            m_worker->waiting.push_back(shot);
            return shot;
        }
    }
    shot.complete(*availability());
    return shot;
}

void WaylandInputConnection::setListener(Listener listener)
{
    std::lock_guard lock(m_worker->mutex);
    m_worker->listener = std::move(listener);
}

// Returns at once, and the caller is not told if the worker drops the write.
void WaylandInputConnection::setSelection(ClipboardItem contents, quint64 seenSerial)
{
    Worker* worker = m_worker.get();
    m_worker->post([worker, contents = std::move(contents), seenSerial]() mutable {
        if (worker->display)
            worker->setSelection(std::move(contents), seenSerial);
    });
}

OneShot<std::optional<ClipboardItemEntries>> WaylandInputConnection::readSelection(
    std::optional<QString> type, double timeoutSeconds, qint64 byteLimit)
{
    OneShot<std::optional<ClipboardItemEntries>> done;
    Worker* worker = m_worker.get();
    m_worker->post([worker, done, type = std::move(type), timeoutSeconds, byteLimit] {
        if (!worker->display || !worker->device) {
            done.complete(std::optional<ClipboardItemEntries>());
            return;
        }
        worker->readSelection(done, type, timeoutSeconds, byteLimit);
    });
    return done;
}

// The chord is looked up on the worker, which made the keymap and is the one to use it.
void WaylandInputConnection::pressPaste(PasteKeys keys)
{
    Worker* worker = m_worker.get();
    m_worker->post([worker, keys] {
        if (worker->display && worker->keymap)
            worker->press(worker->keymap->chordFor(keys));
    });
}

void WaylandInputConnection::pressChord(WaylandKeymap::Chord chord)
{
    Worker* worker = m_worker.get();
    m_worker->post([worker, chord] {
        if (worker->display)
            worker->press(chord);
    });
}

} // namespace cantomelle
