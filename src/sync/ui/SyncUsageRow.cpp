/*
 * Lays out one usage figure as a title and size line with an item count beneath. The constructor
 * takes its strings from the two static formatters, then joins the finished label texts into a
 * single accessible name. The width query finds the title line again through the layout, so it
 * depends on the order in which the constructor adds items.
 */
#include "sync/ui/SyncUsageRow.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/TitleValueLayout.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <glib.h>

#include <algorithm>

namespace cantomelle {

namespace {

constexpr int kLineSpacing = 6;

// Its text is spoken by the row.
QLabel* silentLabel(const QString& text, const QFont& font, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, parent);
    label->setWordWrap(false);
    label->setAccessibleName(QString());
    return label;
}

} // namespace

SyncUsageRow::SyncUsageRow(const QString& title, qint64 bytes, qint64 items, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLineSpacing);
    QLabel* name = silentLabel(title, StudioFont::sized(StudioFont::body), this);
    QLabel* size = silentLabel(sizeText(bytes), StudioFont::sized(StudioFont::body, QFont::DemiBold), this);
    size->setObjectName(QStringLiteral("size"));
    column->addLayout(new TitleValueLayout(name, size));
    QLabel* count = silentLabel(itemsText(items), StudioFont::sized(StudioFont::subheadline), this);
    count->setObjectName(QStringLiteral("count"));
    setTextColor(count, studioSecondaryText());
    column->addWidget(count);
    setAccessibleName(title + QStringLiteral(", ") + size->text() + QStringLiteral(", ") + count->text());
}

QString SyncUsageRow::sizeText(qint64 bytes)
{
    // A negative size is raised to 0 first, since the unsigned cast would turn -1 into an enormous
    // number. GLib returns a newly allocated UTF-8 string, which is copied and then freed here.
    gchar* formatted = g_format_size(guint64(std::max<qint64>(bytes, 0)));
    const QString text = QString::fromUtf8(formatted);
    g_free(formatted);
    return text;
}

QString SyncUsageRow::itemsText(qint64 items)
{
    if (items == 1)
        return QStringLiteral("1 item");
    return QLocale().toString(items) + QStringLiteral(" items");
}

bool SyncUsageRow::sideBySide() const
{
    // Item 0 must stay the TitleValueLayout that the constructor adds first: the static cast
    // checks nothing.
    const auto* line = static_cast<const TitleValueLayout*>(layout()->itemAt(0)->layout());
    return line->fitsSideBySide(width());
}

} // namespace cantomelle
