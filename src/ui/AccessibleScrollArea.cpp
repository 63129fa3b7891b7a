#include "ui/AccessibleScrollArea.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>

namespace cantomelle {

namespace {

// Asked for each class from the most derived up; views, text editors and the other scroll
// areas Qt gives interfaces of their own are answered before the walk gets here. The plain
// widget's interface checks every index, and its children (the viewport, both scroll bars'
// containers shown or not) stay the same as the bars come and go.
QAccessibleInterface* scrollAreaInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area ? new QAccessibleWidget(area, QAccessible::Client) : nullptr;
}

} // namespace

void installAccessibleScrollAreas()
{
    // Interfaces come from the factory installed last first, and the application installs
    // Qt's own as it starts.
    QAccessible::installFactory(scrollAreaInterface);
}

} // namespace cantomelle
