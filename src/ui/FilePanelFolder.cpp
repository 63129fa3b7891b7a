/*
 * QStandardPaths can name a Documents folder that does not exist, so the disk is checked first.
 */
#include "ui/FilePanelFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace cantomelle {

QString filePanelFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace cantomelle
