#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace cantomelle {

// A warning box of the history views: `title` over `text`, deleted once closed; the caller
// adds its buttons and shows it with open(), which never blocks the loop.
QMessageBox* historyMessageBox(QWidget* parent, const QString& title, const QString& text);

} // namespace cantomelle
