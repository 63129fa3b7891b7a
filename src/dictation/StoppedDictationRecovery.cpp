/*
 * Puts a kept recording through the speech engine and writes the words to the history before the
 * audio file is removed. `finishStoppedDictation` sets the order: wait for the store, read the
 * file, transcribe unless the history has the id, write the checkpoint, remove. Removal comes
 * last, so an end at an earlier step leaves the file in place. The store may be deleted during a
 * wait, so its pointer is checked again before the next use.
 */
#include "dictation/StoppedDictationRecovery.h"

#include "dictation/RecognisedCapture.h"
#include "dictation/StoppedDictationFile.h"
#include "platform/AudioBuffer.h"
#include "platform/WaveAudio.h"
#include "runtime/OneShot.h"
#include "store/LibraryStore.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace cantomelle {

namespace {

// A tenth of a second, as the microphone hands it over.
constexpr qsizetype kFramesPerBuffer = 1600;

// The checkpoint is written under the dictation's own id, so an entry with that id means its words
// need not be heard again.
bool historyHolds(const LibraryStore& store, const QUuid& id)
{
    const auto& history = store.data().history;
    return std::any_of(history.begin(), history.end(), [&](const CaptureResult& entry) { return entry.id == id; });
}

} // namespace

QCoro::Task<QString> transcribeStoppedAudio(QByteArray wav, QString locale, SpeechRecognizerFactory engine)
{
    const std::optional<WaveAudio> audio = WaveAudio::read(wav);
    // The buffers below are filled by a plain copy, without resampling or mixing, so just this one
    // layout is taken. Another counts as no words, after which the caller removes the file.
    if (!audio || audio->sampleRate != 16000 || audio->channelCount != 1
        || audio->sampleFormat != WaveAudio::SampleFormat::int16)
        co_return QString();
    const std::shared_ptr<SpeechRecognizer> recognizer = engine ? engine(QLocale(locale)) : nullptr;
    if (!recognizer || !recognizer->isAvailable())
        co_return QString();
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    request->shouldReportPartialResults = false;
    // The handler captures this by value, so its copy and the one awaited below must share one
    // result.
    OneShot<QString> heard;
    // Called on the engine's thread; the last result, or an error, ends the wait.
    const SpeechRecognitionResultHandler handler
        = [heard](std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> error) {
              if (result && result->isFinal)
                  heard.complete(result->bestTranscription.formattedString);
              else if (error)
                  heard.complete(QString());
          };
    // Held in a local so that the task lives until the wait below is over.
    const std::unique_ptr<SpeechRecognitionTask> task = recognizer->recognitionTask(request, handler);
    // One channel of two-byte samples makes a frame two bytes; an odd last byte is left out.
    const qsizetype frames = audio->samples.size() / 2;
    // The last buffer takes what remains: 4000 frames go out as 1600, 1600 and 800.
    for (qsizetype at = 0; at < frames; at += kFramesPerBuffer) {
        const auto count = std::uint32_t(std::min(kFramesPerBuffer, frames - at));
        auto buffer = AudioBuffer::make(AudioFormat::speech16k(), count);
        if (!buffer)
            break;
        std::memcpy(buffer->samples<std::int16_t>(0), audio->samples.constData() + at * 2, std::size_t(count) * 2);
        buffer->setFrameLength(count);
        request->append(std::move(buffer));
    }
    // Also reached when a buffer could not be made, so the engine still learns that no more audio
    // follows and can end the wait.
    request->endAudio();
    QString text = co_await heard;
    co_return text;
}

QCoro::Task<void> finishStoppedDictation(
    std::shared_ptr<StoppedDictationFile> file, QPointer<LibraryStore> store, SpeechRecognizerFactory engine)
{
    co_await store->writesFinished();
    // Until the store has loaded, its history cannot tell whether the dictation is already there,
    // so the file stays.
    if (!store || !store->loaded())
        co_return;
    const std::optional<StoppedDictation> stopped = co_await file->read();
    if (!stopped || !store)
        co_return;
    if (!historyHolds(*store, stopped->id)) {
        QCoro::Task<QString> hearing = transcribeStoppedAudio(stopped->wav, stopped->locale, std::move(engine));
        const QString text = (co_await hearing).trimmed();
        if (!store)
            co_return;
        if (!text.isEmpty()) {
            QCoro::Task<LibraryWriteResult> checkpoint = store->writeDictationCheckpoint(recognisedCapture(stopped->id,
                text, stopped->createdAt, QStringLiteral("pending"), stopped->locale, stopped->recordingSeconds));
            const LibraryWriteResult written = co_await checkpoint;
            // The history may no longer take it (privacy, retention); any other failure leaves
            // the audio for the next launch.
            if (!written && written.error().reason() != LibraryWriteFailure::Reason::refusedByHistory)
                co_return;
        }
    }
    co_await file->remove();
}

} // namespace cantomelle
