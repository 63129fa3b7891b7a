#pragma once

#include "dictation/AudioMeter.h"
#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteCaptureMode.h"
#include "runtime/OneShot.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle::test {

// A note capture driver the test scripts: it starts, stops and answers when told, and delivers
// the results, statuses and failures the test hands it through the session's callbacks.
class FakeNoteCaptureDriver final : public NoteCaptureDriving {
public:
    explicit FakeNoteCaptureDriver(NoteCaptureCallbacks callbacks) : m_callbacks(std::move(callbacks)) {}

    AudioMeter& meter() override { return m_meter; }
    NoteSourceReading sourceReading(NoteSource source) const override;
    // Waits for finishStart or failStart; a stop first makes it throw Cancelled.
    QCoro::Task<void> start() override;
    // Answers with the next of stopFailures (none left: success), after releaseStop when held.
    QCoro::Task<void> stop(bool finalize) override;
    std::optional<std::vector<int>> speakerLabels(const std::vector<Range>& ranges) override;
    std::optional<double> importSeconds() const override { return seconds; }
    std::optional<NoteImportReading> importReading() const override { return reading; }

    void finishStart() { m_started.complete(); }
    void failStart(std::exception_ptr error) { m_started.fail(std::move(error)); }
    void releaseStop() { m_stopGate.complete(); }

    void result(NoteSource source, double start, double end, const QString& text);
    void status(const QString& text) { m_callbacks.onStatus(text); }
    void fail(std::exception_ptr error) { m_callbacks.onFailure(std::move(error)); }

    std::deque<std::exception_ptr> stopFailures;
    bool holdStop = false;
    std::optional<std::vector<int>> labels;
    std::optional<double> seconds;
    std::optional<NoteImportReading> reading;
    // What sourceReading answers; unset: the source's name, the meter's newest level, live.
    std::function<NoteSourceReading(NoteSource)> readings;

    // What the session asked.
    std::vector<bool> stops;
    std::vector<std::vector<Range>> speakerQueries;

private:
    NoteCaptureCallbacks m_callbacks;
    AudioMeter m_meter;
    OneShot<> m_started;
    OneShot<> m_stopGate;
};

// The factories the session is given; every driver they build stays reachable to the test.
class FakeNoteCaptureDrivers {
public:
    std::function<std::shared_ptr<NoteCaptureDriving>(NoteCaptureMode, NoteCaptureCallbacks)> live();
    std::function<std::shared_ptr<NoteCaptureDriving>(const QString&, NoteCaptureCallbacks)> import();

    FakeNoteCaptureDriver& last() { return *m_built.back(); }
    // Ends every start and stop still held, so that no driver is left waiting.
    void releaseAll()
    {
        for (const auto& driver : m_built) {
            driver->finishStart();
            driver->releaseStop();
        }
    }
    std::size_t count() const { return m_built.size(); }
    const std::vector<NoteCaptureMode>& modes() const { return m_modes; }
    const std::vector<QString>& files() const { return m_files; }

private:
    std::vector<std::shared_ptr<FakeNoteCaptureDriver>> m_built;
    std::vector<NoteCaptureMode> m_modes;
    std::vector<QString> m_files;
};

} // namespace cantomelle::test
