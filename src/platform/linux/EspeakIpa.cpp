/*
 * Gets IPA pronunciations for a list of words from a separate espeak-ng process. The call operator
 * cleans each word with speakable(), sends the remaining ones in one batch and pairs the answer
 * lines with them by position. The result has one element for each input word, and a failed run
 * leaves them all empty. The caller is blocked while the child runs.
 */
#include "platform/linux/EspeakIpa.h"

#include "runtime/Logging.h"

#include <QProcess>

namespace cantomelle {

namespace {
// Gives a killed child time to end before its QProcess is destroyed.
constexpr std::chrono::milliseconds kKilledWait { 1000 };
}

// The bound covers starting and finishing separately, so a call may wait up to about 2 + 2
// seconds, plus kKilledWait after a kill.
EspeakIpa::Program EspeakIpa::standard()
{
    return { QStringLiteral("espeak-ng"),
        { QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("--ipa") },
        std::chrono::seconds(2) };
}

EspeakIpa::EspeakIpa(Program program) : m_program(std::move(program))
{
}

// Punctuation and line breaks inside a word could split its answer over several lines, so they
// become spaces: "rock-n'-roll" gives "rock n' roll".
QString EspeakIpa::speakable(const QString& word)
{
    QString text;
    text.reserve(word.size());
    for (const QChar c : word) {
        const bool kept = c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('\'') || c == QChar(0x2019);
        text.push_back(kept ? c : QLatin1Char(' '));
    }
    return text.simplified();
}

std::vector<std::optional<QString>> EspeakIpa::operator()(const QStringList& words) const
{
    std::vector<std::optional<QString>> answers(std::size_t(words.size()));
    QByteArray input;
    // Holds the input index of each line sent: for "cat", "--", "dog" it is 0, 2, and the second
    // answer stays empty.
    std::vector<std::size_t> sent;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString text = speakable(words[i]);
        if (text.isEmpty())
            continue;
        // The full stop ends the sentence, so that each word is answered on its own line.
        input += text.toUtf8() + ".\n";
        sent.push_back(std::size_t(i));
    }
    if (sent.empty())
        return answers;

    QProcess child;
    child.setProgram(m_program.path);
    child.setArguments(m_program.arguments);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QIODevice::ReadWrite);
    if (!child.waitForStarted(int(m_program.bound.count()))) {
        qCWarning(lcRecognition()).noquote() << "Pronunciations unavailable: espeak-ng did not start";
        return answers;
    }
    child.write(input);
    // The child sees the end of its input only once this channel is closed.
    child.closeWriteChannel();
    if (!child.waitForFinished(int(m_program.bound.count()))) {
        child.kill();
        child.waitForFinished(int(kKilledWait.count()));
        qCWarning(lcRecognition()).noquote()
            << QStringLiteral("Pronunciations unavailable: espeak-ng ran past its bound words=%1").arg(sent.size());
        return answers;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qCWarning(lcRecognition()).noquote()
            << QStringLiteral("Pronunciations unavailable: espeak-ng failed code=%1").arg(child.exitCode());
        return answers;
    }
    QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    // One extra or missing line would give later words the wrong pronunciation, so the whole batch
    // is dropped.
    if (std::size_t(lines.size()) != sent.size()) {
        qCWarning(lcRecognition()).noquote()
            << QStringLiteral("Pronunciations unavailable: espeak-ng answered lines=%1 words=%2")
                   .arg(lines.size())
                   .arg(sent.size());
        return answers;
    }
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const QString ipa = lines[qsizetype(i)].trimmed();
        if (!ipa.isEmpty())
            answers[sent[i]] = ipa;
    }
    return answers;
}

} // namespace cantomelle
