/*
 * Names each button whose text equals the label exactly; when none matches, nothing changes.
 */
#include "sync/ui/SyncSheetAlert.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace cantomelle {

void nameButton(QMessageBox* alert, const QString& label, const QString& identifier)
{
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == label)
            button->setObjectName(identifier);
}

} // namespace cantomelle
