#pragma once

#include <QPlainTextEdit>

namespace cantomelle {

// A plain multi-line editor of a note's text with its placeholder, which also names it for
// assistive technologies.
class NoteTextArea final : public QPlainTextEdit {
    Q_OBJECT

public:
    // `inset`: the side margins; the top and bottom ones are two thirds of it.
    NoteTextArea(const QString& placeholder, const QString& identifier, QWidget* parent = nullptr, int inset = 24);

    // Replaces the text without telling `edited`.
    void show(const QString& text);

Q_SIGNALS:
    void edited(const QString& text);
};

} // namespace cantomelle
