/*
 * Checks the sentences shown when a recording or an import fails, and the log line written with
 * them. Each failure is wrapped as an exception pointer and handed to both failureMessage() and
 * importFailureMessage(), which may word it differently. A second table covers imports that ended
 * without any words, where the sentence depends on the length, the loudest level and how much was
 * passed on. The texts are compared whole, so a change of wording has to be made here too.
 */
#include "dictation/AudioInput.h"
#include "notecapture/NoteAudioPump.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteFailureMessages.h"
#include "notecapture/NoteSessionFailure.h"
#include "notecapture/NoteTranscriber.h"
#include "notecapture/NoteTranscript.h"
#include "platform/LiveTranscription.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// What a recording falls back on when a failure has no sentence of its own.
const char* const kGeneral = "Recording stopped before it finished. Received text is kept for review.";
// The import's own fallback. It cannot borrow the recording's sentence, which promises that
// received text is kept, while a failed import saves nothing.
const char* const kImportGeneral = "The import stopped before it finished. Nothing was saved; try importing it again.";

struct FailureCase {
    const char* name;
    // A pointer to the exception, so that unrelated error types fit in one table.
    std::exception_ptr error;
    // Category and code as logged. The sentence itself is not part of the line.
    const char* log;
    const char* sentence;
    // Nothing: the import gives its general sentence instead.
    const char* importSentence;
};

class NoteFailureMessagesTest : public ::testing::TestWithParam<FailureCase> { };

// Runs one failure through both functions. They share the log line but not always the sentence.
TEST_P(NoteFailureMessagesTest, WordsTheFailureAndLogsItsCategoryAndCode)
{
    const FailureCase& c = GetParam();
    // Set up before the calls, because it has to be listening when they log.
    const ExpectWarning logged { QString::fromUtf8(c.log) };

    EXPECT_EQ(failureMessage(c.error), QString::fromUtf8(c.sentence));
    // A null entry stands for the import's general sentence, which saves repeating it in most
    // rows.
    EXPECT_EQ(importFailureMessage(c.error), QString::fromUtf8(c.importSentence ? c.importSentence : kImportGeneral));
    // One line from each of the two calls, so a failure that is logged twice by one of them, or
    // not at all, is caught.
    EXPECT_EQ(logged.seen(), 2);
}

// Stores the error under its exact static type, which is what lets the code under test tell the
// errors apart by type. The helpers below add the wrapper each enum needs.
template <class E> std::exception_ptr error(E e) { return std::make_exception_ptr(e); }
std::exception_ptr capture(NoteCaptureFailure f) { return error(NoteCaptureError(f)); }
std::exception_ptr import(NoteImportFailure f) { return error(NoteImportError(f)); }
// Builds an engine error from its domain and code. The text "engine" appears in no expected
// sentence or log line, so it must not leak into either.
std::exception_ptr engine(const char* domain, qint64 code)
{
    return error(SpeechEngineError(QString::fromUtf8(domain), code, QStringLiteral("engine")));
}

using C = NoteCaptureFailure;
using I = NoteImportFailure;

// The code logged for the enum failures is a number of the enum's own, so reordering an enum can
// break rows here. In one engine domain, 210 has its own sentence while 211 gets the general one.
// An engine domain that is not recognised is logged as "other" but keeps its code, as with 7. A
// failed checkpoint is also logged as "other" with code 0, the same as an unrelated runtime_error,
// yet it has its own sentence: the log category does not decide the wording.
INSTANTIATE_TEST_SUITE_P(Cases, NoteFailureMessagesTest,
    ::testing::Values(
        FailureCase { "transcriberModelMissing", error(NoteTranscriber::Error(NoteTranscriber::Failure::modelNotInstalled)),
            "Note stopped category=transcriber code=1", "The on-device speech model is not installed for this language.",
            "The on-device speech model is not installed for this language." },
        FailureCase { "transcriberVolatile", error(NoteTranscriber::Error(NoteTranscriber::Failure::unexpectedVolatileResult)),
            "Note stopped category=transcriber code=4", "On-device transcription is unavailable. Received text is kept.",
            nullptr },
        FailureCase { "relayOverflow", error(NoteAudioRelay::Error(NoteAudioRelay::Failure::overflow)),
            "Note stopped category=relay code=4",
            "Audio could not keep up or its format changed. Recording stopped; received text is kept.", nullptr },
        FailureCase { "pumpFormatChanged", error(NoteAudioPump::Error(NoteAudioPump::Failure::formatChanged)),
            "Note stopped category=pump code=1",
            "Audio could not keep up or its format changed. Recording stopped; received text is kept.", nullptr },
        FailureCase { "checkpointWrite", error(NoteSessionError(NoteSessionFailure::checkpointWrite)),
            "Note stopped category=other code=0",
            "The latest text could not be saved to recovery. Keep Cantomelle open and save or copy this transcript.",
            nullptr },
        FailureCase { "unreadableFile", import(I::unreadableFile), "Note stopped category=import code=0",
            "Cantomelle can’t open that file as a recording. Choose an audio or video file.",
            "Cantomelle can’t open that file as a recording. Choose an audio or video file." },
        FailureCase { "noAudio", import(I::noAudio), "Note stopped category=import code=1",
            "That video has no sound to transcribe.", "That video has no sound to transcribe." },
        FailureCase { "fileTooLong", import(I::fileTooLong), "Note stopped category=import code=2",
            "That recording is over 4 hours. Trim it, then import it again.",
            "That recording is over 4 hours. Trim it, then import it again." },
        FailureCase { "languageUnavailable", import(I::languageUnavailable), "Note stopped category=import code=3",
            "On-device speech isn’t available for your dictation language.",
            "On-device speech isn’t available for your dictation language." },
        FailureCase { "microphonePermission", capture(C::microphonePermission), "Note stopped category=capture code=0",
            "Allow Cantomelle to use the microphone in your desktop’s privacy settings, then try again.", nullptr },
        FailureCase { "speechPermission", capture(C::speechPermission), "Note stopped category=capture code=1",
            "Allow Cantomelle to use speech recognition in your desktop’s privacy settings, then try again.",
            "Allow Cantomelle to use speech recognition in your desktop’s privacy settings, then try again." },
        FailureCase { "noMicrophone", capture(C::noMicrophone), "Note stopped category=capture code=2",
            "The selected microphone is unavailable. Choose a connected microphone and try again.", nullptr },
        FailureCase { "invalidSelection", capture(C::invalidSelection), "Note stopped category=capture code=3",
            "Choose one meeting app. Screen-wide audio capture is not enabled.", nullptr },
        FailureCase { "invalidAudio", capture(C::invalidAudio), "Note stopped category=capture code=4",
            "Recording stopped. Received text is kept for review.", nullptr },
        FailureCase { "noInput", capture(C::noInput), "Note stopped category=capture code=5",
            "No microphone audio arrived. Check the selected input and try again.", nullptr },
        FailureCase { "stopped", capture(C::stopped), "Note stopped category=capture code=6",
            "Recording stopped. Received text is kept for review.", nullptr },
        FailureCase { "deviceLost", capture(C::deviceLost), "Note stopped category=capture code=7",
            "The selected microphone is unavailable. Choose a connected microphone and try again.", nullptr },
        FailureCase { "selectedAppClosed", capture(C::selectedAppClosed), "Note stopped category=capture code=8",
            "The selected app has closed. Choose an app in Audio sources.", nullptr },
        FailureCase { "modelWillNotLoad", engine("EARErrorDomain", 210), "Note stopped category=EARErrorDomain code=210",
            "The on-device speech model could not load. Restart this computer when your work is saved, then try again.",
            "The on-device speech model could not load. Restart this computer when your work is saved, then try again." },
        FailureCase { "otherEngineCode", engine("EARErrorDomain", 211), "Note stopped category=EARErrorDomain code=211",
            kGeneral, nullptr },
        FailureCase { "assistantDomain", engine("kAFAssistantErrorDomain", 1101),
            "Note stopped category=kAFAssistantErrorDomain code=1101", kGeneral, nullptr },
        FailureCase { "unknownDomain", engine("org.example", 7), "Note stopped category=other code=7", kGeneral, nullptr },
        FailureCase { "inputSelection", error(NoteError<AudioInput::InputError>(AudioInput::InputError::selectionFailed)),
            "Note stopped category=inputSelection code=1", kGeneral, nullptr },
        FailureCase { "refusedResult", error(NoteError<NoteTranscript::Failure>(NoteTranscript::Failure::invalidRange)),
            "Note stopped category=other code=0", kGeneral, nullptr },
        FailureCase { "anythingElse", error(std::runtime_error("disk")), "Note stopped category=other code=0", kGeneral,
            nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// One finished import that gave no words, with the sentence that explains it.
struct ReadingCase {
    const char* name;
    // Nothing when there is no reading to explain the result; the sentence then gives no length.
    std::optional<NoteImportReading> reading;
    const char* sentence;
};

class NoteImportReadingMessageTest : public ::testing::TestWithParam<ReadingCase> { };

// The reading's parts decide the sentence, so the rows vary them one or two at a time.
TEST_P(NoteImportReadingMessageTest, SaysWhyNoWordsCame)
{
    EXPECT_EQ(importReadingMessage(GetParam().reading), QString::fromUtf8(GetParam().sentence));
}

// A reading holds the length in seconds, the loudest level and the seconds passed to the engine;
// the last two may be missing. A level of 0.001 counts as silent, while 0.003 already counts as
// sound. Times are cut to whole seconds, so 41.5 reads 0:41. If nothing was passed on, that is the
// reason given even when the level is 0.5, so this has to be settled before the level is looked
// at. Without a level, the sentence claims neither silence nor sound.
INSTANTIATE_TEST_SUITE_P(Cases, NoteImportReadingMessageTest,
    ::testing::Values(ReadingCase { "noReading", std::nullopt, "No speech was found in that recording." },
        ReadingCase { "silent", NoteImportReading { 42, 0.001f, 42 },
            "That recording is silent (0:42 long). Play it to check it has sound, then import it again." },
        ReadingCase { "peakAtTheThreshold", NoteImportReading { 42, 0.003f, 41.5 },
            "That 0:42 recording has sound, but the speech engine found no words in 0:41 of it." },
        ReadingCase { "notPassedOn", NoteImportReading { 3723, std::nullopt, std::nullopt },
            "Cantomelle couldn’t pass that 1:02:03 recording to the speech engine." },
        ReadingCase { "soundButNotPassedOn", NoteImportReading { 60, 0.5f, std::nullopt },
            "Cantomelle couldn’t pass that 1:00 recording to the speech engine." },
        ReadingCase { "noPeakAnalysed", NoteImportReading { 60, std::nullopt, 60 },
            "The speech engine found no words in that 1:00 recording." }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
