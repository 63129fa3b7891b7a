/*
 * Imports a recording by copying it into a staging folder, taking the sound out when the copy is
 * not plain audio, and running transcription and a speaker pass over the result. start drives
 * these steps in order, with file work on a worker and its own state touched between awaits. stop
 * can run at any of those awaits: it sets m_ended, which start checks on resuming, and deletes the
 * staged files. m_staged and m_stagingCleared decide whether a new staged path is listed for stop
 * or deleted at once. Results and progress go out through the session's callbacks.
 */
#include "notecapture/NoteFileDriver.h"

#include "notecapture/NoteDurationText.h"
#include "notecapture/NoteImportStaging.h"
#include "runtime/Background.h"
#include "runtime/PrivateFolder.h"

namespace cantomelle {

namespace {

// Both values are in seconds: 65 and 754.6 end the line with "1:05 of 12:34".
QString transcribingLine(double at, double seconds)
{
    return QStringLiteral("Transcribing on this computer · %1 of %2").arg(noteDurationText(at), noteDurationText(seconds));
}

// The worker steps are built outside the coroutines that await them: GCC 12 miscounts the
// captures of a lambda built inside one.
std::function<QString()> copying(QString folder, QString source, std::function<void()> advance)
{
    return [folder = std::move(folder), source = std::move(source), advance = std::move(advance)] {
        NoteImportStaging::prepareFolder(folder);
        const QString destination = NoteImportStaging::newPath(folder, NoteImportStaging::copyExtension(source));
        NoteImportStaging::copyFile(source, destination, advance);
        return destination;
    };
}

// Media libraries that do not load open no file: that is this computer's fault, not the file's.
bool isFileFault(const AudioFileReadError& error)
{
    return error.reason != AudioFileError::librariesMissing;
}

// What the file holds as audio, or nothing when it does not open as audio.
std::function<std::optional<AudioFileInfo>()> probing(AudioFileOpener open, QString path, CancelToken token)
{
    return [open = std::move(open), path = std::move(path),
               token = std::move(token)]() -> std::optional<AudioFileInfo> {
        // A file that doesn't open as audio may still be a video, so a file fault becomes an empty
        // result and leads to extraction. Missing libraries are rethrown, as extraction would not
        // help.
        try {
            return open(path, std::nullopt, token)->info();
        } catch (const AudioFileReadError& error) {
            if (!isFileFault(error))
                throw;
            return std::nullopt;
        }
    };
}

// A file with a video track, no frames or no sample rate goes through extraction instead of being
// transcribed as it is.
bool isPlainAudio(const std::optional<AudioFileInfo>& info)
{
    return info && !info->hasVideo && info->frames >= 1 && info->fileFormat.sampleRate > 0;
}

std::function<void()> extracting(AudioStreamExporter exportAudio, QString source, QString destination,
                                 CancelToken token, std::function<void()> advance)
{
    return [exportAudio = std::move(exportAudio), source = std::move(source), destination = std::move(destination),
            token = std::move(token), advance = std::move(advance)] {
        try {
            exportAudio(source, destination, token, advance);
        } catch (const AudioFileReadError& error) {
            // Tested first because a read error may be the result of the cancel, and a stopped
            // import must end as Cancelled, not as an unreadable file.
            if (token.isCancelled())
                throw Cancelled {};
            if (!isFileFault(error))
                throw;
            throw NoteImportError(error.reason == AudioFileError::videoWithoutSound ? NoteImportFailure::noAudio
                                                                                     : NoteImportFailure::unreadableFile);
        }
    };
}

std::function<void()> removing(QStringList paths)
{
    return [paths = std::move(paths)] { NoteImportStaging::removeFiles(paths); };
}

std::function<std::optional<float>()> speakerPass(std::shared_ptr<NoteSpeakerTap> speakers, AudioFileOpener open,
                                                  QString path, CancelToken token)
{
    return [speakers = std::move(speakers), open = std::move(open), path = std::move(path), token = std::move(token)] {
        return speakers->feedFile(open, path, token);
    };
}

// Parameters are taken by value so the coroutine frame owns them while the worker runs, even if
// the caller's closure is gone.
QCoro::Task<std::optional<float>> runSpeakerPass(std::shared_ptr<NoteSpeakerTap> speakers, AudioFileOpener open,
                                                 QString path, CancelToken token)
{
    co_return co_await runInBackground(speakerPass(std::move(speakers), std::move(open), std::move(path), std::move(token)));
}

} // namespace

NoteFileDriver::NoteFileDriver(QString source, QLocale locale, NoteCaptureCallbacks callbacks,
                               NoteFileDriverServices services)
    : m_source(std::move(source)),
      m_locale(std::move(locale)),
      m_callbacks(std::move(callbacks)),
      m_services(std::move(services)),
      m_progress([onStatus = m_callbacks.onStatus](const QString& line) { onStatus(line); }),
      m_speakers(std::make_shared<NoteSpeakerTap>(m_services.makeConverter))
{
    // An import fails only by failing its start.
    m_callbacks.onFailure = nullptr;
}

NoteFileDriver::~NoteFileDriver()
{
    m_progress.stop();
}

NoteFileDriver::Factory NoteFileDriver::factory(NoteFileDriverServices services, std::function<QLocale()> locale)
{
    // The locale is asked for at each import, so a changed dictation language applies to the next
    // one.
    return [services = std::move(services), locale = std::move(locale)](const QString& file,
                                                                        NoteCaptureCallbacks callbacks) {
        // shared_from_this in start and stop needs the driver to be owned by a shared_ptr.
        return std::shared_ptr<NoteCaptureDriving>(
            std::make_shared<NoteFileDriver>(file, locale(), std::move(callbacks), services));
    };
}

// Removes the whole folder, including files of an import still running, so call it while none is.
void NoteFileDriver::removeImportStaging(const QString& folder)
{
    PrivateFolder::removeTree(folder);
}

NoteSourceReading NoteFileDriver::sourceReading(NoteSource source) const
{
    return NoteSourceReading {
        source == NoteSource::microphone ? QStringLiteral("Microphone") : QStringLiteral("App audio"), 0, false };
}

QCoro::Task<void> NoteFileDriver::start()
{
    // Keeps the driver alive across the awaits, even if the session lets go of it.
    const auto self = shared_from_this();
    m_progress.send(QStringLiteral("Opening the recording…"));
    const QString copy = co_await stageCopy();
    throwIfEnded();
    std::optional<AudioFileInfo> info;
    const QString audio = co_await audioToTranscribe(copy, info);
    throwIfEnded();
    // An unusable or overlong file is refused here, before the speech model is prepared.
    const double seconds = checkedSeconds(info);
    throwIfEnded();
    const std::shared_ptr<NoteTranscriber> transcriber = co_await prepareTranscriber();
    // Runs beside the transcription, with its own opening of the same file.
    startSpeakerPass(audio);
    m_progress.send(transcribingLine(0, seconds));
    const std::optional<double> analysed
        = co_await transcriber->transcribeFile(m_progress.counting(m_services.openAudio), audio, resultHandler(seconds));
    const std::optional<float> peak = co_await speakerPeak();
    // Set before the last check, so the reading is there even when a stop came during the final
    // awaits.
    m_importReading = NoteImportReading { seconds, peak, analysed };
    throwIfEnded();
    m_progress.stop();
}

QCoro::Task<QString> NoteFileDriver::stageCopy()
{
    // Runs to its end even when the import is stopped meanwhile.
    const QString copy = co_await runInBackground(copying(m_services.stagingFolder, m_source, m_progress.advance()));
    // If stop has already cleared the staging, this deletes the copy, and start then throws at its
    // next check.
    co_await keep(copy);
    co_return copy;
}

QCoro::Task<QString> NoteFileDriver::audioToTranscribe(const QString& copy, std::optional<AudioFileInfo>& info)
{
    info = co_await runInBackground(probing(m_services.openAudio, copy, m_cancel));
    if (isPlainAudio(info))
        co_return copy;
    m_progress.send(QStringLiteral("Taking the sound out of the video…"));
    throwIfEnded();
    const QString extracted = NoteImportStaging::newPath(m_services.stagingFolder, QStringLiteral("mka"));
    // Listed before the export begins, so that a stop during the export finds the unfinished file
    // on its list.
    co_await keep(extracted);
    co_await runInBackground(
        extracting(m_services.exportAudio, copy, extracted, m_cancel, m_progress.advance()));
    throwIfEnded();
    // Replaces the first reading, so the length is measured on the audio that is transcribed.
    info = co_await runInBackground(probing(m_services.openAudio, extracted, m_cancel));
    co_return extracted;
}

// Each staged path must pass through here: stop empties the list once, and a path arriving later
// would otherwise stay on disk.
QCoro::Task<void> NoteFileDriver::keep(QString path)
{
    if (!m_stagingCleared) {
        m_staged.append(path);
        co_return;
    }
    co_await runInBackground(removing(QStringList(path)));
}

double NoteFileDriver::checkedSeconds(const std::optional<AudioFileInfo>& info)
{
    // The negated comparison also refuses a NaN rate. 33,277,860 frames at 44,100 Hz give 754.6
    // seconds.
    if (!info || info->frames <= 0 || !(info->fileFormat.sampleRate > 0))
        throw NoteImportError(NoteImportFailure::unreadableFile);
    const double seconds = double(info->frames) / info->fileFormat.sampleRate;
    if (seconds > longestSeconds)
        throw NoteImportError(NoteImportFailure::fileTooLong);
    m_importSeconds = seconds;
    return seconds;
}

QCoro::Task<std::shared_ptr<NoteTranscriber>> NoteFileDriver::prepareTranscriber()
{
    const std::optional<QLocale> locale = m_services.supportedLocale ? m_services.supportedLocale(m_locale) : std::nullopt;
    if (!locale || !m_services.transcriber.prepare)
        throw NoteImportError(NoteImportFailure::languageUnavailable);
    m_progress.send(QStringLiteral("Preparing on-device transcription…"));
    std::shared_ptr<NoteTranscriber> transcriber = co_await NoteTranscriber::start(m_services.transcriber, *locale);
    // A stop during the await could not reach this transcriber, as m_analyzer was not set yet, so
    // it is cancelled here.
    if (m_ended) {
        co_await transcriber->cancel();
        throw Cancelled {};
    }
    m_analyzer = transcriber;
    co_return transcriber;
}

void NoteFileDriver::startSpeakerPass(const QString& audio)
{
    m_speakerWork = spawn([speakers = m_speakers, open = m_progress.counting(m_services.openAudio),
                           audio](CancelToken token) { return runSpeakerPass(speakers, open, audio, std::move(token)); });
}

QCoro::Task<std::optional<float>> NoteFileDriver::speakerPeak()
{
    if (!m_speakerWork)
        co_return std::nullopt;
    // The speaker pass is an extra: its failure or cancel costs the peak but must not fail the
    // import.
    try {
        co_return co_await m_speakerWork.value();
    } catch (...) {
        co_return std::nullopt;
    }
}

NoteTranscriber::ResultHandler NoteFileDriver::resultHandler(double seconds)
{
    // The weak pointer keeps a handler held by the transcriber from prolonging the driver's life,
    // and text that arrives after the end is dropped.
    return [self = weak_from_this(), seconds](NoteTimeRange range, QString text) {
        const auto driver = self.lock();
        if (!driver || driver->m_ended)
            return;
        // An imported file is a single source.
        driver->m_callbacks.onResult(NoteSource::microphone, range, text);
        driver->m_progress.send(transcribingLine(range.end(), seconds));
    };
}

QCoro::Task<void> NoteFileDriver::stop(bool finalize)
{
    const auto self = shared_from_this();
    // Set before the first await, so a start that resumes meanwhile sees it.
    m_ended = true;
    m_progress.stop();
    if (!finalize) {
        m_cancel.cancel();
        m_speakerWork.cancel();
        if (m_analyzer)
            co_await m_analyzer->cancel();
    }
    // Awaited on a normal end too, so the pass is done with the audio before the file is deleted.
    if (m_speakerWork)
        co_await speakerPeak();
    m_analyzer.reset();
    // No await lies between this and emptying the list, so keep either adds a path in time or
    // deletes it itself. The exchange leaves a second stop nothing to remove.
    m_stagingCleared = true;
    co_await runInBackground(removing(std::exchange(m_staged, {})));
}

std::optional<std::vector<int>> NoteFileDriver::speakerLabels(const std::vector<Range>& ranges)
{
    // The speaker pass feeds this tap; start awaits that pass, so ask once start has returned.
    return m_speakers->speakerLabels(ranges);
}

void NoteFileDriver::throwIfEnded() const
{
    if (m_ended)
        throw Cancelled {};
}

} // namespace cantomelle
