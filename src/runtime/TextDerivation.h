#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

namespace cantomelle {

// A text told as the steps that rebuild it from another text it mostly repeats. A dictation
// as first recognised differs from its cleaned-up form in case, punctuation and a few words,
// so its steps take a few bytes where the text takes hundreds. Works on bytes, exactly.
class TextDerivation {
public:
    using Steps = QVarLengthArray<char, 128>;

    // Fills `steps` and says true when they are much smaller than `text`. Linear in the
    // texts' length whatever they hold: texts too unlike each other give up early.
    static bool describe(QByteArrayView base, QByteArrayView text, Steps& steps);
    static qsizetype rebuiltSize(QByteArrayView steps);
    // Into `out`, which has room for rebuiltSize(steps) bytes; `steps` must come from
    // describe() with the same base.
    static void rebuildInto(QByteArrayView base, QByteArrayView steps, char* out);
};

} // namespace cantomelle
