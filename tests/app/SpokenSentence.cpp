/*
 * Drives one dictation through the desktop shortcut, the virtual microphone and the audible cues,
 * and reads the outcome back from the program's library file. The steps are paced by what the
 * listener hears, not by fixed delays. Reading and waiting are separate, so a file that cannot be
 * read yet is simply tried again until the time is up.
 */
#include "SpokenSentence.h"

#include "DesktopUser.h"
#include "SpeakersAndMicrophone.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QFile>

namespace cantomelle::test {

bool isTheSpokenSentence(const QString& text)
{
    QString plain = text.trimmed();
    // "Go forward ten meters." loses its full stop and matches. Spaces are trimmed only before
    // this loop, so "meters ." keeps one at the end and does not match.
    while (!plain.isEmpty() && QStringLiteral(".!?").contains(plain.back()))
        plain.chop(1);
    return plain.compare(kSpokenSentence, Qt::CaseInsensitive) == 0;
}

std::optional<std::vector<CaptureResult>> historyIn(const QString& libraryFile)
{
    QFile file(libraryFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return LibraryStore::decodeLibrary(file.readAll()).history.toVector();
    } catch (...) {
        // Content that does not decode is treated like a missing file, which lets the waiting
        // callers poll while the program is writing.
        return std::nullopt;
    }
}

std::optional<std::vector<CaptureResult>> keptHistory(const QString& libraryFile, std::size_t count, int timeoutMs)
{
    std::optional<std::vector<CaptureResult>> history;
    const bool kept = processEventsUntil(
        [&] {
            history = historyIn(libraryFile);
            // front() is reached only once the size equals `count`, so `count` has to be at least
            // 1.
            return history && history->size() == count && history->front().cleanupState != QLatin1String("pending");
        },
        timeoutMs);
    // After a timeout `history` may still hold the last one read, which did not meet the condition
    // and is not handed out.
    return kept ? history : std::nullopt;
}

std::optional<QString> dictateTheSentence(
    DesktopUser& user, SpeakersAndMicrophone& audio, SpeakerListener& listener, int timeoutMs)
{
    // A dictation started right after the last one's stop cue plays its start cue less than
    // 0.1 s after it, and the listener would hear the two as one sound.
    if (!processEventsUntil([&] { return listener.isQuiet(); }, timeoutMs))
        return QStringLiteral("the speakers did not fall quiet before the shortcut");
    // The count is taken before the key press, so even a cue that comes at once is seen as an
    // increase.
    const int before = listener.soundsHeard();
    user.pressControlAltD();
    if (!processEventsUntil([&] { return listener.soundsHeard() > before; }, timeoutMs))
        return QStringLiteral("the start cue was not heard");
    if (!audio.playIntoMicrophone(kSpokenRecording)
        || !processEventsUntil([&] { return audio.playbackFinished(); }, timeoutMs))
        return QStringLiteral("the sentence could not be played into the microphone");
    // Counted afresh after the playback, so that sounds heard up to here cannot pass for the stop
    // cue.
    const int afterStart = listener.soundsHeard();
    user.pressControlAltD();
    if (!processEventsUntil([&] { return listener.soundsHeard() > afterStart; }, timeoutMs))
        return QStringLiteral("the stop cue was not heard");
    return std::nullopt;
}

} // namespace cantomelle::test
