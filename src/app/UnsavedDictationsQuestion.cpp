/*
 * Builds a dialog that warns how many dictations would be lost and offers to copy them, quit or
 * cancel. Copying and quitting are done by callbacks from the caller; the dialog itself only joins
 * the texts and reports in m_note how the copy went.
 */
#include "app/UnsavedDictationsQuestion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

QString UnsavedDictationsQuestion::message(qsizetype count)
{
    // Zero takes the plural sentence too.
    return count == 1 ? QStringLiteral("1 dictation couldn’t be saved to history and will be lost.")
                      : QStringLiteral("%1 dictations couldn’t be saved to history and will be lost.").arg(count);
}

UnsavedDictationsQuestion::UnsavedDictationsQuestion(
    QStringList texts, std::function<bool(const QString&)> copy, std::function<void()> quit, QWidget* parent)
    : QDialog(parent), m_texts(std::move(texts)), m_copy(std::move(copy))
{
    setWindowTitle(title);
    // The dialog deletes itself once closed, by either button or by Escape, so it must be created
    // with new and not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(message(m_texts.size()), this);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_note = new QLabel(copyAdvice, this);
    m_note->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(m_note);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copyTexts = buttons->addButton(copyButton, QDialogButtonBox::ActionRole);
    QPushButton* quitAnyway = buttons->addButton(quitButton, QDialogButtonBox::DestructiveRole);
    QPushButton* cancel = buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    // Push buttons in a dialog are auto-default, which means that a focused one takes over Return.
    // Turning this off keeps Return on Cancel even when the focus is on "Quit Anyway".
    for (QPushButton* button : { copyTexts, quitAnyway })
        button->setAutoDefault(false);
    cancel->setDefault(true);
    layout->addWidget(buttons);
    connect(copyTexts, &QPushButton::clicked, this, &UnsavedDictationsQuestion::copyTexts);
    connect(quitAnyway, &QPushButton::clicked, this, [this, quit = std::move(quit)] {
        // Closing only schedules the deletion for the event loop, so the captured quit is still
        // alive for the call that follows.
        close();
        quit();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void UnsavedDictationsQuestion::copyTexts()
{
    // The texts are separated by a blank line. A missing copy function counts as a failed copy.
    const bool copied = m_copy && m_copy(m_texts.join(QStringLiteral("\n\n")));
    m_note->setText(copied ? copiedNote : copyFailedNote);
}

} // namespace cantomelle
