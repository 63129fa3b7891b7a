#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace cantomelle {

// How handing a text document to an editor went.
struct TextEditorOpening {
    enum class Outcome {
        opened,
        // No editor a person can type into is installed.
        noEditor,
        // Every editor tried failed to start.
        failed,
    };
    Outcome outcome = Outcome::noEditor;
    // The editor as the desktop names it, when one was tried.
    QString editor;
    bool operator==(const TextEditorOpening&) const = default;
};

// Opens a plain-text document in an editor the person can type into: never a browser or a
// viewer that shows it read-only.
class TextEditorOpener {
public:
    virtual ~TextEditorOpener() = default;
    // Main thread; the lookup and the launch do not hold it.
    virtual QCoro::Task<TextEditorOpening> open(QString path) = 0;
};

} // namespace cantomelle
