#pragma once

#include <QToolButton>

#include <functional>

namespace cantomelle {

class Clipboard;

// The share control of a note: a menu with Copy (the clipboard) and Save as Text… (a UTF-8
// file written whole or not at all). `text` gives the note's plain text when chosen.
class NoteShareButton final : public QToolButton {
    Q_OBJECT

public:
    // What a view shows when `savedAsText` tells of a failure.
    static inline const QString saveFailure
        = QStringLiteral("Couldn’t save the text file. Choose another folder and try again.");

    NoteShareButton(Clipboard* clipboard, std::function<QString()> text, QWidget* parent = nullptr);

    // Writes `text` to `path` atomically off the main thread; `done` is told whether it worked.
    static void saveText(const QString& path, const QString& text, QObject* context, std::function<void(bool)> done);

Q_SIGNALS:
    // A Save as Text… ended; `saved` false when the file could not be written.
    void savedAsText(bool saved);

private:
    void copy();
    void chooseFile();

    Clipboard* m_clipboard;
    std::function<QString()> m_text;
};

} // namespace cantomelle
