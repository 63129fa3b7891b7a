#pragma once

#include <QString>

class QMessageBox;

namespace cantomelle {

// Gives the alert's button labelled `label` the accessibility identifier `identifier`.
void nameButton(QMessageBox* alert, const QString& label, const QString& identifier);

} // namespace cantomelle
