/*
 * Builds and paints a search field whose text makes a round trip through its owner. Typing or
 * pressing the clear button only emits queryEdited; the owner answers with setQuery, which updates
 * the field and shows or hides the button.
 */
#include "app/workspace/HistorySearchCapsule.h"

#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace cantomelle {

HistorySearchCapsule::HistorySearchCapsule(const QString& placeholder, const QColor& fill, QWidget* parent)
    : QWidget(parent), m_fill(fill)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    auto* glass = new QLabel(this);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"), 13, studioSecondaryText(), devicePixelRatioF()));
    layout->addWidget(glass);
    m_field = new QLineEdit(this);
    m_field->setFrame(false);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(placeholder);
    m_field->setFont(StudioFont::sized(12));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    QPalette muted = m_field->palette();
    muted.setColor(QPalette::PlaceholderText, studioSecondaryText());
    m_field->setPalette(muted);
    layout->addWidget(m_field, 1);
    m_clear = new QToolButton(this);
    m_clear->setAutoRaise(true);
    m_clear->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), 13, studioSecondaryText()));
    m_clear->setAccessibleName(clearLabel);
    m_clear->setToolTip(clearLabel);
    m_clear->hide();
    layout->addWidget(m_clear);
    setFixedHeight(30);
    // textEdited fires for the user's edits but not for setText, so setQuery can write to the
    // field without emitting the query again.
    connect(m_field, &QLineEdit::textEdited, this, &HistorySearchCapsule::queryEdited);
    // Clearing only announces an empty query. The field keeps its text until setQuery is called
    // with the empty string.
    connect(m_clear, &QToolButton::clicked, this, [this] { Q_EMIT queryEdited(QString()); });
}

void HistorySearchCapsule::setQuery(const QString& query)
{
    // setText moves the cursor to the end and drops the undo history. Skipping equal text lets
    // someone insert a letter mid-word without the echoed query making the cursor jump.
    if (m_field->text() != query)
        m_field->setText(query);
    m_clear->setVisible(!query.isEmpty());
}

void HistorySearchCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(fill, m_fill);
}

} // namespace cantomelle
