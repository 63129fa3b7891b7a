/*
 * Mirrors the store's current error in a banner. The store owns the error: Dismiss clears it
 * there, and the banner changes only when refresh() reads the store again, so refresh() has to
 * follow each change of the error.
 */
#include "app/workspace/ErrorBanner.h"

#include "store/LibraryStore.h"
#include "ui/PlainLabel.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace cantomelle {

namespace {

const QColor& warning()
{
    // Built on first use and then shared, which avoids constructing a QColor during static
    // initialisation.
    static const QColor orange(255, 149, 0);
    return orange;
}

} // namespace

ErrorBanner::ErrorBanner(LibraryStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("error-banner"));
    const QFont font = StudioFont::sized(StudioFont::callout);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle"), 14, warning(), devicePixelRatioF()));
    row->addWidget(symbol, 0, Qt::AlignTop);
    m_text = plainLabel(QString(), font, this);
    m_text->setObjectName(QStringLiteral("error-text"));
    // Lets the user select the error text with the mouse in order to copy it.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColor(m_text, warning());
    row->addWidget(m_text, 1);
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("dismiss-error"));
    dismiss->setFont(font);
    setTextColor(dismiss, warning());
    // Does not hide the banner itself; that is left to the next refresh().
    connect(dismiss, &QPushButton::clicked, this, [this] { m_store.setError(std::nullopt); });
    row->addWidget(dismiss, 0, Qt::AlignTop);
    // Picks up an error that the store already held before the banner existed.
    refresh();
}

void ErrorBanner::refresh()
{
    const std::optional<QString>& error = m_store.error();
    m_text->setText(error.value_or(QString()));
    // Visibility depends on whether an error is set, not on its text: an error with an empty
    // sentence would still show the banner.
    setVisible(error.has_value());
}

QString ErrorBanner::text() const
{
    return m_text->text();
}

} // namespace cantomelle
