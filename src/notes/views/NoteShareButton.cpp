/*
 * Offers a note's text through a popup menu, to the clipboard or to a file picked in a dialog. The
 * text is fetched through m_text at the moment of copying or saving, so it is never a stale copy
 * held by the button. A save goes from the dialog to saveText, which encodes the text, and on to
 * writeText, which waits for the background write and reports through `done`.
 */
#include "notes/views/NoteShareButton.h"

#include "platform/Clipboard.h"
#include "runtime/AtomicFile.h"
#include "runtime/Background.h"
#include "runtime/TaskHandle.h"
#include "ui/FilePanelFolder.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QFileDialog>
#include <QMenu>
#include <QPointer>

namespace cantomelle {

namespace {

// The parameters are taken by value because the coroutine outlives its caller's frame; references
// could dangle after the first suspension.
QCoro::Task<void> writeText(QString path, QByteArray bytes, QPointer<QObject> context, std::function<void(bool)> done)
{
    auto write = [path, bytes] {
        AtomicWriteOptions options;
        options.fileMode = 0644;
        return writeFileAtomically(path, bytes, options).ok();
    };
    QCoro::Task<bool> writing = runInBackground(std::move(write));
    const bool saved = co_await writing;
    if (context)
        done(saved);
}

} // namespace

NoteShareButton::NoteShareButton(Clipboard* clipboard, std::function<QString()> text, QWidget* parent)
    : QToolButton(parent), m_clipboard(clipboard), m_text(std::move(text))
{
    setObjectName(QStringLiteral("note.share"));
    setAccessibleName(QStringLiteral("Share note"));
    setToolTip(QStringLiteral("Share note"));
    setAutoRaise(true);
    setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), 16, studioAccent()));
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(QStringLiteral("Copy"));
    // copy() uses the clipboard without a check and relies on this action being disabled when
    // there is none.
    copy->setEnabled(m_clipboard != nullptr);
    connect(copy, &QAction::triggered, this, &NoteShareButton::copy);
    connect(menu->addAction(QStringLiteral("Save as Text…")), &QAction::triggered, this, &NoteShareButton::chooseFile);
    setMenu(menu);
}

void NoteShareButton::copy()
{
    m_clipboard->clearContents();
    m_clipboard->setText(m_text());
}

void NoteShareButton::chooseFile()
{
    auto* dialog
        = new QFileDialog(window(), QStringLiteral("Save as Text"), filePanelFolder(), QStringLiteral("Text (*.txt)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    // open() returns at once, so the dialog outlives this method and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        saveText(path, m_text(), this, [this](bool saved) { Q_EMIT savedAsText(saved); });
    });
    dialog->open();
}

// The context is held weakly: if it is destroyed during the write, the write still runs but `done`
// is not called.
void NoteShareButton::saveText(const QString& path, const QString& text, QObject* context, std::function<void(bool)> done)
{
    spawnDetached([path, bytes = text.toUtf8(), context = QPointer(context), done = std::move(done)] {
        return writeText(path, bytes, context, done);
    });
}

} // namespace cantomelle
