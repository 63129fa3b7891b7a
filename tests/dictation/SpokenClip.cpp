/*
 * Makes speech for the tests and turns it back into text. A sentence goes through a text file to
 * flite, which writes a WAV file that is read into memory as a recording. heardIn() then feeds
 * such recordings to a decoder and joins what it heard.
 */
#include "SpokenClip.h"

#include "platform/linux/SphinxDecoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

namespace cantomelle::test {

std::optional<Recording> spokenClip(const QString& text, const QString& voice, const QString& folder)
{
    // A fresh name for each call lets several clips share a folder without overwriting one
    // another.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString textPath = QDir(folder).filePath(name + QStringLiteral(".txt"));
    const QString wavPath = QDir(folder).filePath(name + QStringLiteral(".wav"));
    QFile textFile(textPath);
    if (!textFile.open(QIODevice::WriteOnly) || textFile.write(text.toUtf8()) < 0)
        return std::nullopt;
    // Closing writes out what QFile still buffers; flite could otherwise read an empty or cut-off
    // sentence.
    textFile.close();
    QProcess flite;
    flite.start(QStringLiteral("flite"),
        { QStringLiteral("-voice"), voice, QStringLiteral("-f"), textPath, QStringLiteral("-o"), wavPath });
    // A generous bound: flite takes a tenth of a second on an idle machine.
    if (!flite.waitForFinished(60'000) || flite.exitCode() != 0)
        return std::nullopt;
    Recording recording = readWavFile(wavPath);
    if (recording.samples.empty())
        return std::nullopt;
    return recording;
}

std::optional<std::vector<Recording>> nameClips(const QString& folder)
{
    std::vector<Recording> clips;
    for (const auto& [text, voice] :
        { std::pair { QStringLiteral("we moved the cluster to kubernetes yesterday"), QStringLiteral("rms") },
            std::pair { QStringLiteral("priyanka and dmitri reviewed the budget"), QStringLiteral("slt") } }) {
        auto clip = spokenClip(text, voice, folder);
        // One failed clip fails the whole set, so callers never work with half of the sentences.
        if (!clip)
            return std::nullopt;
        clips.push_back(std::move(*clip));
    }
    return clips;
}

QStringList nameHints()
{
    return { QStringLiteral("Kubernetes"), QStringLiteral("Priyanka") };
}

QString heardIn(SphinxDecoder& decoder, const std::vector<Recording>& clips)
{
    QStringList words;
    for (const Recording& clip : clips) {
        // Clears what the previous clip left, so the result doesn't depend on what the decoder
        // heard before.
        decoder.reset();
        // Feeds pieces of 1600 samples, the last one shorter: 4000 samples go in as 1600, 1600 and
        // 800.
        for (std::size_t at = 0; at < clip.samples.size(); at += 1600)
            decoder.feed(clip.samples.data() + at, std::min<std::size_t>(1600, clip.samples.size() - at));
        for (const SphinxUtterance& utterance : decoder.finish())
            words.push_back(utterance.text());
    }
    return words.join(QLatin1Char(' '));
}

} // namespace cantomelle::test
