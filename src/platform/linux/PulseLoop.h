#pragma once

#include <QLoggingCategory>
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

// An input the sound server offers for recording (a monitor of an output is not one).
struct PulseSource {
    std::uint32_t index = 0;
    QString name;
    QString description;
    pa_sample_spec sampleFormat {};
};

// A stream an application plays, as the sound server lists it.
struct PulseSinkInput {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;
    bool corked = false;
    std::optional<qint64> pid;
    QString applicationName;
};

// One connection to the sound server on a threaded main loop of its own. It keeps the lists it
// follows up to date by subscription, so that the main thread reads them without waiting for
// the server: the playing streams and their outputs' monitors, or the inputs and the default
// input. When the server goes away (a restart, a crash) the lists empty and it connects again
// every second until the server is back. Work for the server is posted to the loop; nothing
// here locks the loop from the main thread.
class PulseLoop : public std::enable_shared_from_this<PulseLoop> {
public:
    enum class Follow { playback, inputs };
    static constexpr std::uint64_t reconnectMicroseconds = 1'000'000;

    // Connects in the background; until the server answers the lists are empty. `threadName`
    // names the loop's thread, `log` takes what it says of the connection.
    static std::shared_ptr<PulseLoop> start(
        const QString& clientName, Follow follow, const char* threadName, const QLoggingCategory& log);
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    // Runs `work` on the loop thread with the loop locked, after everything posted before.
    void post(std::function<void()> work);

    // Any thread. Running: the loop thread runs and takes posted work.
    bool isRunning() const { return m_running; }
    bool isConnected() const;
    // The server answered since the start: its lists were read in full, or it could not be reached.
    bool hasAnswered() const;
    std::vector<PulseSinkInput> sinkInputs() const;
    std::optional<QString> monitorOf(std::uint32_t sink) const;
    std::vector<PulseSource> sources() const;
    // The name of the server's default input.
    std::optional<QString> defaultSource() const;

    // Loop thread only.
    pa_context* context() const { return m_context; }
    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(m_loop); }
    // Called on the loop thread whenever a list changed or the connection ended or came back;
    // the id removes it again.
    int addListener(std::function<void()> changed);
    void removeListener(int id);
    // The server's last error, in its words.
    QString lastError() const;

private:
    PulseLoop(QString clientName, Follow follow, const QLoggingCategory& log)
        : m_clientName(std::move(clientName)), m_follow(follow), m_log(log)
    {
    }
    static void contextChanged(pa_context* context, void* self);
    static void subscribed(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* self);
    static void sinkListed(pa_context* context, const pa_sink_info* info, int eol, void* self);
    static void sinkInputListed(pa_context* context, const pa_sink_input_info* info, int eol, void* self);
    static void sourceListed(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void serverListed(pa_context* context, const pa_server_info* info, void* self);
    static void reconnectDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self);
    // Loop thread, or before the thread runs: a new context in place of the last one.
    void connect(pa_context_flags_t flags);
    void scheduleReconnect();
    void dropContext();
    void connected();
    void disconnected();
    void listed();
    void notifyListeners();

    QString m_clientName;
    Follow m_follow;
    const QLoggingCategory& m_log;
    std::shared_ptr<struct PulseLoopWake> m_wake;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_time_event* m_reconnect = nullptr;
    // The connection was lost since it was last made: its return is worth a log line.
    bool m_lost = false;

    bool m_running = false;
    mutable std::mutex m_lock;
    bool m_connected = false;
    bool m_answered = false;
    // Lists asked for since the connection was made and not yet read in full; loop thread only.
    int m_listing = 0;
    std::map<std::uint32_t, PulseSinkInput> m_sinkInputs;
    std::map<std::uint32_t, QString> m_monitors;
    std::map<std::uint32_t, PulseSource> m_sources;
    std::optional<QString> m_defaultSource;

    // Loop thread only.
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListener = 0;
};

} // namespace cantomelle
