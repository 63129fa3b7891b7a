/*
 * Builds made-up dictations from a single random generator that is handed by reference through
 * every step. Each draw therefore shifts all that follow, and adding, dropping or reordering one
 * changes the rest of the history for a given seed. Ids come from QUuid instead and take no draws.
 */
#include "SampleDictations.h"

#include "store/CaptureSyncOrigin.h"

#include <algorithm>
#include <iterator>

namespace cantomelle {
namespace {

const char* const kWords[] = { "the", "meeting", "tomorrow", "I", "think", "we", "should", "send", "notes", "to",
    "everyone", "about", "project", "timeline", "please", "review", "draft", "and", "let", "me", "know", "if", "you",
    "have", "questions", "budget", "for", "next", "quarter", "looks", "good", "but", "design", "team", "needs", "more",
    "time", "on", "onboarding", "flow", "call", "Sarah", "after", "lunch", "Kubernetes", "cluster" };

QString sentence(std::mt19937& random)
{
    QString out;
    // 6 to 23 words, so out is never empty when its first letter is raised below.
    const int words = 6 + int(random() % 18);
    for (int i = 0; i < words; ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += QLatin1String(kWords[random() % std::size(kWords)]);
    }
    out[0] = out[0].toUpper();
    return out + QLatin1Char('.');
}

} // namespace

CaptureResult sampleDictation(std::mt19937& random, double createdAt, SampleSyncOrigins syncOrigins)
{
    CaptureResult capture;
    capture.id = QUuid::createUuid();
    const int sentences = 1 + int(random() % 4);
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += (i ? QStringLiteral(" ") : QString()) + sentence(random);
    capture.createdAt = createdAt;
    // Set before originalText, which is built against it: "Send notes." here becomes "send notes"
    // there.
    capture.text = text;
    // Held as the program holds a dictation it made or read.
    capture.originalText = OptionalStoredText::derivedFrom(capture.text, StoredText(text.toLower().remove(QLatin1Char('.'))));
    capture.cleanupState = QStringLiteral("cleaned");
    capture.cleanupMilliseconds = qint64(random() % 900);
    capture.stopRequestedAt = createdAt - 0.4;
    capture.recognitionMilliseconds = qint64(random() % 2000);
    capture.recognitionLocale = QStringLiteral("en-US");
    // 1.00 to 60.99 seconds, in steps of a hundredth.
    capture.recordingSeconds = 1.0 + double(random() % 6000) / 100.0;
    // With `none` the && stops before the draw, so from the second dictation on the two modes give
    // different texts for the same seed.
    if (syncOrigins == SampleSyncOrigins::onHalf && random() % 2)
        capture.localSyncOrigin
            = CaptureSyncOrigin { QUuid::createUuid(), QUuid::createUuid(), CaptureSyncOrigin::Source::newDictation };
    capture.cleanupStyle = QStringLiteral("casual");
    return capture;
}

std::vector<CaptureResult> sampleDictations(int count, unsigned seed, double newest, SampleSyncOrigins syncOrigins)
{
    std::mt19937 random(seed);
    std::vector<CaptureResult> out;
    // A negative count would become a huge size_t and make reserve throw; clamped, it yields an
    // empty list.
    out.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(sampleDictation(random, newest - 60.0 * i, syncOrigins));
    return out;
}

} // namespace cantomelle
