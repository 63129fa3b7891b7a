/*
 * Pairs speech recordings with the words spoken in them: one fixed pair first, then one for each
 * transcript line that names a clip.
 */
#include "TranscribedRecordings.h"

#include "SpeechClips.h"

#include <QFile>

namespace cantomelle::bench {

std::optional<std::vector<std::pair<QString, test::Recording>>> transcribedRecordings()
{
    std::vector<std::pair<QString, test::Recording>> recordings;
    recordings.emplace_back(
        QStringLiteral("go forward ten meters"), test::readRaw16kFile(kSpeechData + QStringLiteral("goforward.raw")));
    QFile transcription(kSpeechData + QStringLiteral("librivox/transcription"));
    if (!transcription.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QString& line : QString::fromUtf8(transcription.readAll()).split(QLatin1Char('\n'))) {
        // A line such as "<s> some words </s> (clip1)" gives the text "some words" and the file
        // clip1.wav. The last bracket is taken because the name ends the line; lines without one,
        // such as an empty last line, are skipped.
        const qsizetype open = line.lastIndexOf(QLatin1Char('('));
        if (open < 0)
            continue;
        const QString id = line.mid(open + 1).chopped(1);
        QString text = line.left(open);
        text.remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>"));
        recordings.emplace_back(text.simplified(),
            test::readWavFile(kSpeechData + QStringLiteral("librivox/") + id + QStringLiteral(".wav")));
    }
    return recordings;
}

} // namespace cantomelle::bench
