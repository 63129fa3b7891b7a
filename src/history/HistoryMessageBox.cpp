/*
 * Builds the warning box without buttons and leaves it hidden.
 */
#include "history/HistoryMessageBox.h"

#include <QMessageBox>

namespace cantomelle {

QMessageBox* historyMessageBox(QWidget* parent, const QString& title, const QString& text)
{
    // The title serves twice, as window title and as main text, with `text` below it.
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace cantomelle
