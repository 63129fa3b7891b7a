#pragma once

#include "notecapture/NoteImportFailure.h"
#include "notecapture/NoteSource.h"
#include "notecapture/NoteTimeRange.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

class AudioMeter;

// What the capture screen shows of one source.
struct NoteSourceReading {
    QString label;
    float level = 0;
    bool live = false;
};

// A capture behind the note session: the live driver, or the file driver of an import. All
// calls and callbacks on the main thread.
class NoteCaptureDriving {
public:
    using Range = std::pair<double, double>;

    virtual ~NoteCaptureDriving() = default;

    virtual AudioMeter& meter() = 0;
    virtual NoteSourceReading sourceReading(NoteSource source) const = 0;
    // Returns once capture runs (live) or the whole file is transcribed (file); throws
    // Cancelled when it was stopped first, or the driver's own failure.
    virtual QCoro::Task<void> start() = 0;
    // finalize: end normally and deliver the remaining results; otherwise stop at once and
    // deliver nothing more.
    virtual QCoro::Task<void> stop(bool finalize) = 0;
    // A speaker index per range, or nothing when speakers cannot be told apart.
    virtual std::optional<std::vector<int>> speakerLabels(const std::vector<Range>& ranges) = 0;
    virtual std::optional<double> importSeconds() const = 0;
    virtual std::optional<NoteImportReading> importReading() const = 0;
};

// The callbacks a driver factory is given. None of them throws: the session drops a result
// it cannot take and stops the note itself when its recovery file cannot be written.
struct NoteCaptureCallbacks {
    std::function<void(NoteSource source, NoteTimeRange range, const QString& text)> onResult;
    std::function<void(std::exception_ptr error)> onFailure;
    std::function<void(const QString& text)> onStatus;
};

} // namespace cantomelle
