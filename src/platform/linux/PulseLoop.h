#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/thread-mainloop.h>

namespace cantomelle {

// A stream an application plays, as the sound server lists it.
struct PulseSinkInput {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;
    bool corked = false;
    std::optional<qint64> pid;
    QString applicationName;
};

// One connection to the sound server on a threaded main loop of its own (the meeting-audio
// thread). It keeps the server's list of playing streams and their outputs' monitors up to date
// by subscription, so that the main thread reads them without waiting for the server. Work
// for the server is posted to the loop; nothing here locks the loop from the main thread.
class PulseLoop : public std::enable_shared_from_this<PulseLoop> {
public:
    // Connects in the background; until the server answers the lists are empty.
    static std::shared_ptr<PulseLoop> start(const QString& clientName);
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    // Runs `work` on the loop thread with the loop locked, after everything posted before.
    void post(std::function<void()> work);

    // Any thread. Running: the loop thread runs and takes posted work.
    bool isRunning() const { return m_running; }
    bool isConnected() const;
    std::vector<PulseSinkInput> sinkInputs() const;
    std::optional<QString> monitorOf(std::uint32_t sink) const;

    // Loop thread only.
    pa_context* context() const { return m_context; }
    // Called on the loop thread whenever the list of streams changed or the connection ended;
    // the id removes it again.
    int addListener(std::function<void()> changed);
    void removeListener(int id);
    // The server's last error, in its words.
    QString lastError() const;

private:
    PulseLoop() = default;
    static void contextChanged(pa_context* context, void* self);
    static void subscribed(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* self);
    static void sinkListed(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void sinkInputListed(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    void connected();
    void notifyListeners();

    std::shared_ptr<struct PulseLoopWake> m_wake;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;

    bool m_running = false;
    mutable std::mutex m_lock;
    bool m_connected = false;
    std::map<std::uint32_t, PulseSinkInput> m_sinkInputs;
    std::map<std::uint32_t, QString> m_monitors;

    // Loop thread only.
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListener = 0;
};

} // namespace cantomelle
