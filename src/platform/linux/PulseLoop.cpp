#include "platform/linux/PulseLoop.h"

#include "runtime/Logging.h"

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <unistd.h>

namespace cantomelle {

// The posted work and the pipe that wakes the loop for it: the main thread never takes the
// loop's lock.
struct PulseLoopWake {
    std::mutex lock;
    std::vector<std::function<void()>> queued;
    int readFd = -1;
    int writeFd = -1;
    pa_io_event* event = nullptr;
};

namespace {

std::optional<qint64> processIdOf(const pa_proplist* properties)
{
    const char* value = pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 pid = QByteArray(value).toLongLong(&ok);
    return ok && pid > 0 ? std::optional(pid) : std::nullopt;
}

PulseSinkInput sinkInputOf(const pa_sink_input_info& info)
{
    return PulseSinkInput{info.index, info.sink, info.corked != 0, processIdOf(info.proplist),
                          QString::fromUtf8(pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_NAME))};
}

std::shared_ptr<PulseLoopWake> makeWake()
{
    int fds[2];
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
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
    std::vector<std::function<void()>> work;
    {
        std::lock_guard guard(wake->lock);
        work.swap(wake->queued);
    }
    for (auto& item : work)
        item();
}

} // namespace

std::shared_ptr<PulseLoop> PulseLoop::start(const QString& clientName)
{
    auto loop = std::shared_ptr<PulseLoop>(new PulseLoop);
    loop->m_wake = makeWake();
    loop->m_loop = pa_threaded_mainloop_new();
    if (!loop->m_loop || !loop->m_wake)
        return loop;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop->m_loop);
    loop->m_wake->event = api->io_new(api, loop->m_wake->readFd, PA_IO_EVENT_INPUT, runPosted, loop->m_wake.get());
    loop->m_context = pa_context_new(api, clientName.toUtf8().constData());
    if (!loop->m_context)
        return loop;
    pa_context_set_state_callback(loop->m_context, contextChanged, loop.get());
    if (pa_context_connect(loop->m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        qCWarning(lcNotes()).noquote() << "Sound server unreachable:" << loop->lastError();
        return loop;
    }
    pa_threaded_mainloop_set_name(loop->m_loop, "meeting-audio");
    loop->m_running = pa_threaded_mainloop_start(loop->m_loop) == 0;
    return loop;
}

PulseLoop::~PulseLoop()
{
    if (m_running)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop && m_wake && m_wake->event)
        pa_threaded_mainloop_get_api(m_loop)->io_free(m_wake->event);
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
    if (m_wake) {
        close(m_wake->readFd);
        close(m_wake->writeFd);
    }
}

void PulseLoop::post(std::function<void()> work)
{
    if (!m_wake)
        return;
    {
        std::lock_guard guard(m_wake->lock);
        m_wake->queued.push_back(std::move(work));
    }
    const char byte = 1;
    [[maybe_unused]] const auto written = write(m_wake->writeFd, &byte, 1);
}

bool PulseLoop::isConnected() const
{
    std::lock_guard guard(m_lock);
    return m_connected;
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

int PulseLoop::addListener(std::function<void()> changed)
{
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
    case PA_CONTEXT_TERMINATED: {
        qCWarning(lcNotes()).noquote() << "Sound server connection ended:" << loop->lastError();
        {
            std::lock_guard guard(loop->m_lock);
            loop->m_connected = false;
            loop->m_sinkInputs.clear();
            loop->m_monitors.clear();
        }
        loop->notifyListeners();
        return;
    }
    default:
        return;
    }
}

void PulseLoop::connected()
{
    {
        std::lock_guard guard(m_lock);
        m_connected = true;
    }
    pa_context_set_subscribe_callback(m_context, subscribed, this);
    pa_operation_unref(pa_context_subscribe(
        m_context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK), nullptr, nullptr));
    pa_operation_unref(pa_context_get_sink_info_list(m_context, sinkListed, this));
    pa_operation_unref(pa_context_get_sink_input_info_list(m_context, sinkInputListed, this));
}

void PulseLoop::sinkListed(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    if (eol || !info)
        return;
    std::lock_guard guard(loop->m_lock);
    loop->m_monitors[info->index] = QString::fromUtf8(info->monitor_source_name);
}

void PulseLoop::sinkInputListed(pa_context*, const pa_sink_input_info* info, int eol, void* self)
{
    auto* loop = static_cast<PulseLoop*>(self);
    if (eol) {
        loop->notifyListeners();
        return;
    }
    if (!info)
        return;
    {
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
    }
}

void PulseLoop::notifyListeners()
{
    // A copy: a listener may remove itself.
    const auto listeners = m_listeners;
    for (const auto& [id, changed] : listeners)
        changed();
}

} // namespace cantomelle
