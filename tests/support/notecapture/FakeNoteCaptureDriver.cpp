/*
 * A capture driver whose start and stop are coroutines that end when the test says so, together
 * with factories that record each request and keep the driver they built. Starting waits on one
 * gate and a held stop on another. Stopping also fails the start gate.
 */
#include "support/notecapture/FakeNoteCaptureDriver.h"

#include "runtime/CancelToken.h"

namespace cantomelle::test {

NoteSourceReading FakeNoteCaptureDriver::sourceReading(NoteSource source) const
{
    if (readings)
        return readings(source);
    return { source == NoteSource::microphone ? QStringLiteral("Microphone") : QStringLiteral("Meeting app"),
        m_meter.newestLevel(), true };
}

QCoro::Task<void> FakeNoteCaptureDriver::start()
{
    co_await m_started;
}

QCoro::Task<void> FakeNoteCaptureDriver::stop(bool finalize)
{
    stops.push_back(finalize);
    m_started.fail(std::make_exception_ptr(Cancelled {}));
    if (holdStop) {
        // A new gate for each held stop, so a release given before this point does not let it
        // through.
        m_stopGate = OneShot<>();
        co_await m_stopGate;
    }
    if (stopFailures.empty())
        co_return;
    std::exception_ptr failure = stopFailures.front();
    // Removed before it is thrown, so each entry serves one stop. A null entry is a success that
    // takes its turn: with null and then an error queued, the first stop returns and the second
    // throws.
    stopFailures.pop_front();
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<std::vector<int>> FakeNoteCaptureDriver::speakerLabels(const std::vector<Range>& ranges)
{
    speakerQueries.push_back(ranges);
    return labels;
}

void FakeNoteCaptureDriver::result(NoteSource source, double start, double end, const QString& text)
{
    // The range takes a start and a length: 2.0 to 5.0 is passed on as { 2.0, 3.0 }.
    m_callbacks.onResult(source, NoteTimeRange { start, end - start }, text);
}

std::function<std::shared_ptr<NoteCaptureDriving>(NoteCaptureMode, NoteCaptureCallbacks)> FakeNoteCaptureDrivers::live()
{
    return [this](NoteCaptureMode mode, NoteCaptureCallbacks callbacks) {
        m_modes.push_back(mode);
        return m_built.emplace_back(std::make_shared<FakeNoteCaptureDriver>(std::move(callbacks)));
    };
}

std::function<std::shared_ptr<NoteCaptureDriving>(const QString&, NoteCaptureCallbacks)> FakeNoteCaptureDrivers::import()
{
    return [this](const QString& file, NoteCaptureCallbacks callbacks) {
        m_files.push_back(file);
        return m_built.emplace_back(std::make_shared<FakeNoteCaptureDriver>(std::move(callbacks)));
    };
}

} // namespace cantomelle::test
