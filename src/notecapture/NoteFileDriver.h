#pragma once

#include "dictation/AudioMeter.h"
#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteImportProgress.h"
#include "notecapture/NoteSpeakerTap.h"
#include "notecapture/NoteTranscriber.h"
#include "platform/AudioConverter.h"
#include "platform/AudioFileReader.h"
#include "platform/AudioStreamExport.h"
#include "platform/LiveTranscription.h"
#include "runtime/TaskHandle.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// What every import is given by the composition root.
struct NoteFileDriverServices {
    // The private folder of staged copies, emptied at every launch.
    QString stagingFolder;
    AudioFileOpener openAudio;
    AudioStreamExporter exportAudio;
    LiveTranscriberSource transcriber;
    // The engine's own locale equivalent to the speech language, or nothing when it has none.
    std::function<std::optional<QLocale>(const QLocale&)> supportedLocale;
    AudioConverterFactory makeConverter;
};

// The driver of one import: stages a private copy of an audio or video file, takes the sound
// out of a video without re-encoding it, refuses audio over four hours, transcribes the whole
// file on the device while a speaker pass reads it alongside, and reports its progress as
// status lines. Everything it stages is deleted when it stops. Main thread; the copy, the
// extraction, the reading and the speaker pass run on workers.
class NoteFileDriver final : public NoteCaptureDriving, public std::enable_shared_from_this<NoteFileDriver> {
public:
    using Factory = std::function<std::shared_ptr<NoteCaptureDriving>(const QString& file, NoteCaptureCallbacks)>;

    static constexpr double longestSeconds = 14'400;

    NoteFileDriver(QString source, QLocale locale, NoteCaptureCallbacks callbacks, NoteFileDriverServices services);
    ~NoteFileDriver() override;

    // A factory that builds each driver in the speech language `locale` then names.
    static Factory factory(NoteFileDriverServices services, std::function<QLocale()> locale);
    // Deletes the staging folder and everything in it, ignoring failures; never follows a link.
    static void removeImportStaging(const QString& folder);

    AudioMeter& meter() override { return m_meter; }
    NoteSourceReading sourceReading(NoteSource source) const override;
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop(bool finalize) override;
    std::optional<std::vector<int>> speakerLabels(const std::vector<Range>& ranges) override;
    std::optional<double> importSeconds() const override { return m_importSeconds; }
    std::optional<NoteImportReading> importReading() const override { return m_importReading; }

    // The files staged now, oldest first.
    const QStringList& staged() const { return m_staged; }

private:
    QCoro::Task<QString> stageCopy();
    QCoro::Task<QString> audioToTranscribe(const QString& copy, std::optional<AudioFileInfo>& info);
    QCoro::Task<void> keep(QString path);
    double checkedSeconds(const std::optional<AudioFileInfo>& info);
    QCoro::Task<std::shared_ptr<NoteTranscriber>> prepareTranscriber();
    void startSpeakerPass(const QString& audio);
    QCoro::Task<std::optional<float>> speakerPeak();
    NoteTranscriber::ResultHandler resultHandler(double seconds);
    void throwIfEnded() const;

    QString m_source;
    QLocale m_locale;
    NoteCaptureCallbacks m_callbacks;
    NoteFileDriverServices m_services;
    AudioMeter m_meter;
    NoteImportProgress m_progress;
    std::shared_ptr<NoteSpeakerTap> m_speakers;
    std::shared_ptr<NoteTranscriber> m_analyzer;
    TaskHandle<std::optional<float>> m_speakerWork;
    // Ends an extraction when the import is cancelled.
    CancelToken m_cancel;
    QStringList m_staged;
    bool m_ended = false;
    // The stop has deleted what was staged: a file staged later goes at once.
    bool m_stagingCleared = false;
    std::optional<double> m_importSeconds;
    std::optional<NoteImportReading> m_importReading;
};

} // namespace cantomelle
