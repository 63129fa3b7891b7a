/*
 * Sends an import's status line again as long as work is being counted. The owner, the repeating
 * task and the counted readers share one State, which therefore lives as long as its last holder.
 * Readers only raise its atomic count; the loop compares that with the value seen at the last
 * sending.
 */
#include "notecapture/NoteImportProgress.h"

namespace cantomelle {

namespace {

// A reader that counts every buffer it hands out.
class CountingReader final : public AudioFileReader {
public:
    CountingReader(std::unique_ptr<AudioFileReader> reader, std::function<void()> advance)
        : m_reader(std::move(reader)), m_advance(std::move(advance))
    {
    }

    const AudioFileInfo& info() const override { return m_reader->info(); }
    const AudioFormat& outputFormat() const override { return m_reader->outputFormat(); }
    std::shared_ptr<AudioBuffer> read(const CancelToken& token) override
    {
        auto buffer = m_reader->read(token);
        // The null that ends a read counts as no move.
        if (buffer)
            m_advance();
        return buffer;
    }
    double position() const override { return m_reader->position(); }

private:
    std::unique_ptr<AudioFileReader> m_reader;
    std::function<void()> m_advance;
};

} // namespace

NoteImportProgress::NoteImportProgress(std::function<void(const QString&)> send)
    : m_state(std::make_shared<State>())
{
    m_state->send = std::move(send);
}

void NoteImportProgress::send(const QString& line)
{
    m_state->line = line;
    // Moves made before this line belong to the stage it replaces, so only later ones can cause a
    // repeat.
    m_state->seen = m_state->moves.load();
    // A running loop is kept and its wait not restarted: a line sent 20 seconds into it goes again
    // 10 seconds later if something moved.
    if (!m_repeating)
        m_repeating = spawn([state = m_state](CancelToken token) { return repeat(state, std::move(token)); });
    m_state->send(line);
}

void NoteImportProgress::stop()
{
    m_repeating.cancel();
}

std::function<void()> NoteImportProgress::advance() const
{
    return [state = m_state] { state->moves.fetch_add(1, std::memory_order_relaxed); };
}

AudioFileOpener NoteImportProgress::counting(AudioFileOpener open) const
{
    return [open = std::move(open), advance = advance()](
               const QString& path, std::optional<AudioFormat> output, const CancelToken& token) {
        return std::unique_ptr<AudioFileReader>(std::make_unique<CountingReader>(open(path, output, token), advance));
    };
}

QCoro::Task<void> NoteImportProgress::repeat(std::shared_ptr<State> state, CancelToken token)
{
    for (;;) {
        co_await clock().sleepFor(repeatInterval, token);
        const quint64 moves = state->moves.load();
        // With 12 moves seen and still 12 now, nothing is sent, so a real stall stays visible to
        // the session.
        if (moves == state->seen)
            continue;
        state->seen = moves;
        state->send(state->line);
    }
}

} // namespace cantomelle
