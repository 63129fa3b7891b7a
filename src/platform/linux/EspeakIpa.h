#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace cantomelle {

// espeak-ng's IPA for words the model's dictionary lacks. The program runs as a child, one per
// batch, rather than the library inside this process: the library keeps global state that is
// not safe across threads. The words reach it on its standard input, never its command line.
class EspeakIpa {
public:
    struct Program {
        QString path;
        QStringList arguments;
        std::chrono::milliseconds bound;
    };
    // espeak-ng for US English, given two seconds for a batch.
    static Program standard();

    explicit EspeakIpa(Program program = standard());

    // Blocking. One IPA text for each word, in order; a word with nothing to speak has none.
    // The whole batch has none when the program is missing, fails, is still running at the bound
    // (it is killed), or answers with another number of lines than it was given.
    std::vector<std::optional<QString>> operator()(const QStringList& words) const;

    // What is sent for `word`: letters, marks, digits and apostrophes, everything else a space,
    // so that a word can neither end a clause early nor switch espeak-ng to its phoneme input.
    static QString speakable(const QString& word);

private:
    Program m_program;
};

} // namespace cantomelle
