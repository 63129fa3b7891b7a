/*
 * Relays each change of the editor's text as `edited` with the full text, except when show() sets
 * it.
 */
#include "notes/views/NoteTextArea.h"

#include "ui/StudioFont.h"

#include <QSignalBlocker>

namespace cantomelle {

NoteTextArea::NoteTextArea(const QString& placeholder, const QString& identifier, QWidget* parent, int inset)
    : QPlainTextEdit(parent)
{
    setObjectName(identifier);
    setAccessibleName(placeholder);
    setPlaceholderText(placeholder);
    setFont(StudioFont::sized(15));
    setFrameShape(QFrame::NoFrame);
    // The default inset of 24 gives 24 * 2 / 3 = 16 above and below.
    setViewportMargins(inset, inset * 2 / 3, inset, inset * 2 / 3);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT edited(toPlainText()); });
}

void NoteTextArea::show(const QString& text)
{
    // Equal text is left alone because setPlainText would reset the cursor and undo history.
    if (toPlainText() == text)
        return;
    // Blocks textChanged, from which `edited` is sent.
    const QSignalBlocker blocker(this);
    setPlainText(text);
}

} // namespace cantomelle
