/*
 * Keeps a connection to the sound server alive on its own thread and mirrors the server's lists
 * into maps that other threads copy under m_lock. Each new connection subscribes to changes, then
 * asks for two full lists; later events refresh or erase single entries. A lost connection empties
 * the maps and sets a timer that builds a new context. Other threads hand work over through a
 * queue and a pipe that wakes the loop, and listeners are called on the loop thread after the lock
 * is released.
 */
#include "platform/linux/PulseLoop.h"

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace cantomelle {

// The posted work and the pipe that wakes the loop for it: the main thread never takes the
// loop's lock.
struct PulseLoopWake {
    std::mutex lock;
    // Guarded by lock; the pipe carries no data of its own, only the news that something is
    // queued.
    std::vector<std::function<void()>> queued;
    int readFd = -1;
    int writeFd = -1;
    pa_io_event* event = nullptr;
};

namespace {

std::optional<qint64> processIdOf(const pa_proplist* properties)
{
    // The property is text, so it is parsed strictly: "4711" gives 4711, while "12ab", "0" or no
    // property at all gives no process.
    const char* value = pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = QByteArray(value).toLongLong(&ok);
    return ok && pid > 0 ? std::optional(pid) : std::nullopt;
}

PulseSinkInput sinkInputOf(const pa_sink_input_info& info)
{
    // Copied in full, because the server's record is valid only during the callback. A missing
    // application name becomes an empty string.
    return PulseSinkInput{info.index, info.sink, info.corked != 0, processIdOf(info.proplist),
                          QString::fromUtf8(pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_NAME))};
}

std::shared_ptr<PulseLoopWake> makeWake()
{
    int fds[2];
    // Non-blocking on both ends: runPosted() reads until the pipe is empty and must not wait
    // there, and post() must not hold up its caller when the pipe is full.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return nullptr;
    auto wake = std::make_shared<PulseLoopWake>();
    wake->readFd = fds[0];
    wake->writeFd = fds[1];
    return wake;
}

void runPosted(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata)
{
    auto* wake = static_cast<PulseLoopWake*>(userdata);
    char bytes[64];
    // The pipe is emptied before the queue is taken. The other way round, the byte of work queued
    // in between would be swallowed and that work would lie there until the next post.
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
    std::vector<std::function<void()>> work;
    {
        std::lock_guard guard(wake->lock);
        work.swap(wake->queued);
    }
    // Run without the lock, so an item may post again; what it posts lands in a new batch with its
    // own wake-up.
    for (auto& item : work)
        item();
}

} // namespace

std::shared_ptr<PulseLoop> PulseLoop::start(
    const QString& clientName, Follow follow, const char* threadName, const QLoggingCategory& log)
{
    auto loop = std::shared_ptr<PulseLoop>(new PulseLoop(clientName, follow, log));
    loop->m_wake = makeWake();
    loop->m_loop = pa_threaded_mainloop_new();
    // A loop is returned even when it could not be set up. It then never runs, so callers must
    // look at isRunning() before they wait for posted work.
    if (!loop->m_loop || !loop->m_wake)
        return loop;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop->m_loop);
    loop->m_wake->event = api->io_new(api, loop->m_wake->readFd, PA_IO_EVENT_INPUT, runPosted, loop->m_wake.get());
    // The thread is not running yet, so nothing else touches the loop.
    loop->connect(PA_CONTEXT_NOFLAGS);
    pa_threaded_mainloop_set_name(loop->m_loop, threadName);
    loop->m_running = pa_threaded_mainloop_start(loop->m_loop) == 0;
    return loop;
}

PulseLoop::~PulseLoop()
{
    // Joins the thread, so from here on this thread alone touches the loop. It must not be called
    // from the loop thread itself, which means the last reference must not be dropped there.
    if (m_running)
        pa_threaded_mainloop_stop(m_loop);
    // Work posted before the end still runs, so the streams it closes go before their context.
    if (m_wake) {
        std::vector<std::function<void()>> left;
        {
            std::lock_guard guard(m_wake->lock);
            left.swap(m_wake->queued);
        }
        for (auto& work : left)
            work();
    }
    if (m_reconnect)
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_reconnect);
    dropContext();
    // The pipe's event goes before the main loop it belongs to, and the descriptors are closed
    // only once nothing watches them.
    if (m_loop && m_wake && m_wake->event)
        pa_threaded_mainloop_get_api(m_loop)->io_free(m_wake->event);
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
    if (m_wake) {
        close(m_wake->readFd);
        close(m_wake->writeFd);
    }
}

void PulseLoop::dropContext()
{
    if (!m_context)
        return;
    // The callbacks go first: disconnecting ends the context, which would otherwise call
    // disconnected() in the middle of the clean-up.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseLoop::connect(pa_context_flags_t flags)
{
    dropContext();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    m_context = pa_context_new(api, m_clientName.toUtf8().constData());
    if (!m_context) {
        scheduleReconnect();
        return;
    }
    pa_context_set_state_callback(m_context, contextChanged, this);
    if (pa_context_connect(m_context, nullptr, flags, nullptr) < 0) {
        // Logged only for the first failure of an outage; m_lost stays set through the retries
        // until connected() clears it.
        if (!m_lost)
            qCWarning(m_log).noquote() << "Sound server unreachable:" << lastError();
        m_lost = true;
        {
            std::lock_guard guard(m_lock);
            // Being unreachable counts as an answer too, so whoever asks hasAnswered() is not kept
            // waiting for a server that is not there.
            m_answered = true;
        }
        scheduleReconnect();
    }
}

void PulseLoop::scheduleReconnect()
{
    // One timer at a time: a single failed attempt may ask for a retry both from connect() and
    // from disconnected().
    if (m_reconnect)
        return;
    timeval due {};
    pa_timeval_add(pa_gettimeofday(&due), reconnectMicroseconds);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    m_reconnect = api->time_new(api, &due, reconnectDue, this);
}

void PulseLoop::reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    api->time_free(event);
    // Cleared before connecting, since a connect() that fails at once schedules the next try, and
    // scheduleReconnect() does nothing while a timer is still noted here.
    loop->m_reconnect = nullptr;
    // A server that went away is not started again by this program.
    loop->connect(PA_CONTEXT_NOAUTOSPAWN);
}

// Without a pipe the work is dropped; with a pipe but no running thread it stays queued until the
// destructor runs it.
void PulseLoop::post(std::function<void()> work)
{
    if (!m_wake)
        return;
    {
        std::lock_guard guard(m_wake->lock);
        m_wake->queued.push_back(std::move(work));
    }
    const char byte = 1;
    // The result may be ignored: a write fails on a full pipe, but then unread bytes are there
    // already and will wake the loop. Writing after the push makes sure the woken loop finds the
    // work.
    [[maybe_unused]] const auto written = write(m_wake->writeFd, &byte, 1);
}

bool PulseLoop::isConnected() const
{
    std::lock_guard guard(m_lock);
    return m_connected;
}

bool PulseLoop::hasAnswered() const
{
    std::lock_guard guard(m_lock);
    return m_answered;
}

std::vector<PulseSinkInput> PulseLoop::sinkInputs() const
{
    std::lock_guard guard(m_lock);
    std::vector<PulseSinkInput> inputs;
    for (const auto& [index, input] : m_sinkInputs)
        inputs.push_back(input);
    return inputs;
}

std::optional<QString> PulseLoop::monitorOf(std::uint32_t sink) const
{
    std::lock_guard guard(m_lock);
    const auto monitor = m_monitors.find(sink);
    return monitor == m_monitors.end() ? std::nullopt : std::optional(monitor->second);
}

std::vector<PulseSource> PulseLoop::sources() const
{
    std::lock_guard guard(m_lock);
    std::vector<PulseSource> sources;
    for (const auto& [index, source] : m_sources)
        sources.push_back(source);
    return sources;
}

std::optional<QString> PulseLoop::defaultSource() const
{
    std::lock_guard guard(m_lock);
    return m_defaultSource;
}

int PulseLoop::addListener(std::function<void()> changed)
{
    // Ids start at 1, so a holder's initial 0 matches no listener and removing it does nothing.
    const int id = ++m_nextListener;
    m_listeners.emplace(id, std::move(changed));
    return id;
}

void PulseLoop::removeListener(int id)
{
    m_listeners.erase(id);
}

QString PulseLoop::lastError() const
{
    // Falls back to "connection refused" when there is no context or it has no error noted, so
    // that a failure is never described as success.
    const int error = m_context ? pa_context_errno(m_context) : PA_ERR_CONNECTIONREFUSED;
    return QString::fromUtf8(pa_strerror(error == PA_OK ? PA_ERR_CONNECTIONREFUSED : error));
}

void PulseLoop::contextChanged(pa_context* context, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        loop->connected();
        return;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        loop->disconnected();
        return;
    default:
        return;
    }
}

void PulseLoop::connected()
{
    if (std::exchange(m_lost, false))
        qCInfo(m_log, "Sound server connected again");
    {
        std::lock_guard guard(m_lock);
        m_connected = true;
    }
    pa_context_set_subscribe_callback(m_context, subscribed, this);
    // One count for each full list asked for below, whichever branch is taken: the first to end
    // brings it to 1, the second to 0, and only then does hasAnswered() turn true.
    m_listing = 2;
    if (m_follow == Follow::playback) {
        // Subscribing comes before listing, so a change made while the lists are being read still
        // brings an event.
        pa_operation_unref(pa_context_subscribe(m_context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK), nullptr, nullptr));
        pa_operation_unref(pa_context_get_sink_info_list(m_context, sinkListed, this));
        pa_operation_unref(pa_context_get_sink_input_info_list(m_context, sinkInputListed, this));
    } else {
        pa_operation_unref(pa_context_subscribe(m_context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr));
        pa_operation_unref(pa_context_get_server_info(m_context, serverListed, this));
        pa_operation_unref(pa_context_get_source_info_list(m_context, sourceListed, this));
    }
    notifyListeners();
}

void PulseLoop::disconnected()
{
    if (!std::exchange(m_lost, true))
        qCWarning(m_log).noquote() << "Sound server connection ended:" << lastError();
    {
        // Flag and lists change under one lock, so no reader finds the connection gone and entries
        // still there in the same state.
        std::lock_guard guard(m_lock);
        m_connected = false;
        m_answered = true;
        m_sinkInputs.clear();
        m_monitors.clear();
        m_sources.clear();
        m_defaultSource.reset();
    }
    m_listing = 0;
    notifyListeners();
    // A timer rather than connect() directly: this runs inside the old context's own callback, and
    // connect() would drop that context.
    scheduleReconnect();
}

void PulseLoop::listed()
{
    // Refreshes of a single entry end here as well; with the count at 0 they change nothing.
    if (m_listing == 0 || --m_listing > 0)
        return;
    {
        std::lock_guard guard(m_lock);
        m_answered = true;
    }
    notifyListeners();
}

void PulseLoop::sinkListed(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    // Set at the end of the list and also, as a negative value, on an error; there is no record to
    // read in either case.
    if (eol) {
        loop->listed();
        return;
    }
    if (!info)
        return;
    std::lock_guard guard(loop->m_lock);
    loop->m_monitors[info->index] = QString::fromUtf8(info->monitor_source_name);
}

void PulseLoop::sinkInputListed(pa_context*, const pa_sink_input_info* info, int eol, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    if (eol) {
        loop->notifyListeners();
        loop->listed();
        return;
    }
    if (!info)
        return;
    {
        // The lock ends with this block, because listeners read the lists back through
        // sinkInputs(), and taking the same mutex twice on one thread would hang.
        std::lock_guard guard(loop->m_lock);
        loop->m_sinkInputs[info->index] = sinkInputOf(*info);
    }
    loop->notifyListeners();
}

void PulseLoop::subscribed(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    const int facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        // An event carries only an index, so a new or changed entry has to be asked for. A removed
        // one can no longer be looked up and is erased directly.
        if (!removed) {
            pa_operation_unref(pa_context_get_sink_input_info(context, index, sinkInputListed, loop));
            return;
        }
        {
            std::lock_guard guard(loop->m_lock);
            loop->m_sinkInputs.erase(index);
        }
        loop->notifyListeners();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (!removed) {
            pa_operation_unref(pa_context_get_sink_info_by_index(context, index, sinkListed, loop));
            return;
        }
        std::lock_guard guard(loop->m_lock);
        loop->m_monitors.erase(index);
    } else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE) {
        if (!removed) {
            pa_operation_unref(pa_context_get_source_info_by_index(context, index, sourceListed, loop));
            return;
        }
        {
            std::lock_guard guard(loop->m_lock);
            loop->m_sources.erase(index);
        }
        loop->notifyListeners();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        pa_operation_unref(pa_context_get_server_info(context, serverListed, loop));
    }
}

void PulseLoop::sourceListed(pa_context*, const pa_source_info* info, int eol, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    if (eol) {
        loop->listed();
        return;
    }
    if (!info)
        return;
    {
        std::lock_guard guard(loop->m_lock);
        // A source that belongs to an output is a monitor, not an input. Erasing rather than
        // skipping also clears an entry listed earlier under that index.
        if (info->monitor_of_sink != PA_INVALID_INDEX)
            loop->m_sources.erase(info->index);
        else
            loop->m_sources[info->index] = PulseSource { info->index, QString::fromUtf8(info->name),
                QString::fromUtf8(info->description), info->sample_spec };
    }
    loop->notifyListeners();
}

void PulseLoop::serverListed(pa_context*, const pa_server_info* info, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    if (!info)
        return;
    {
        std::lock_guard guard(loop->m_lock);
        loop->m_defaultSource = info->default_source_name ? std::optional(QString::fromUtf8(info->default_source_name))
                                                          : std::nullopt;
    }
    loop->notifyListeners();
    // The server record comes in one reply with no end marker, so the reply itself counts as a
    // finished list.
    loop->listed();
}

void PulseLoop::notifyListeners()
{
    // A copy: a listener may remove itself.
    const auto listeners = m_listeners;
    // A listener removed by another during this round is still called from the copy, so listeners
    // must cope with one late call.
    for (const auto& [id, changed] : listeners)
        changed();
}

} // namespace cantomelle
