#include "SpokenClip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

namespace cantomelle::test {

std::optional<Recording> spokenClip(const QString& text, const QString& voice, const QString& folder)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString textPath = QDir(folder).filePath(name + QStringLiteral(".txt"));
    const QString wavPath = QDir(folder).filePath(name + QStringLiteral(".wav"));
    QFile textFile(textPath);
    if (!textFile.open(QIODevice::WriteOnly) || textFile.write(text.toUtf8()) < 0)
        return std::nullopt;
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

} // namespace cantomelle::test
