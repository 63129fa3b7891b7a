#include "ui/AccessibleHeading.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace cantomelle {

namespace {

constexpr const char* kHeadingProperty = "cantomelleHeading";

// A label's interface reads as static text; this one reads its text as a heading's name.
class HeadingInterface final : public QAccessibleWidget {
public:
    explicit HeadingInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<const QLabel*>(widget())->text() : name;
    }
};

QAccessibleInterface* headingInterface(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || !label->property(kHeadingProperty).toBool())
        return nullptr;
    return new HeadingInterface(label);
}

} // namespace

void markAsHeading(QLabel* label)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingInterface);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(kHeadingProperty, true);
    // Setting a label's text already made it a static text's interface: drop that one, so the
    // next lookup makes the heading's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label); made && made->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace cantomelle
