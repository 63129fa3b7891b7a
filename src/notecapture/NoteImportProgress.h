#pragma once

#include "platform/AudioFileReader.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace cantomelle {

// The status lines of one import. The session fails an import that sends none for three
// minutes; a long copy or a long wordless stretch is no stall, so the last line is sent again
// every 30 seconds while its stage still moves on (bytes copied, audio read). Main thread,
// except `advance` and what the counting opener's readers do.
class NoteImportProgress {
public:
    static constexpr Seconds repeatInterval { 30.0 };

    explicit NoteImportProgress(std::function<void(const QString&)> send);

    // Sends `line` now and repeats it from then on while the import moves.
    void send(const QString& line);
    // Ends the repeats.
    void stop();

    // Tells, from any thread, that the running stage moved on.
    std::function<void()> advance() const;
    // Opens files through `open`, with every buffer read counted as a move.
    AudioFileOpener counting(AudioFileOpener open) const;

private:
    struct State {
        std::function<void(const QString&)> send;
        std::atomic<quint64> moves { 0 };
        quint64 seen = 0;
        QString line;
    };

    static QCoro::Task<void> repeat(std::shared_ptr<State> state, CancelToken token);

    std::shared_ptr<State> m_state;
    TaskHandle<void> m_repeating;
};

} // namespace cantomelle
