/*
 * Builds one button per style identifier and lays them out row by row in as many equal columns as
 * fit. The constructor fills m_buttons once and starts with one column; each resize works out a
 * new count and calls place only when it differs. The grid keeps no selection: clicks leave
 * through the callback, and setSelection marks the buttons.
 */
#include "personalize/views/StyleChoiceGrid.h"

#include "personalize/views/StyleChoiceButton.h"
#include "personalize/views/StyleChoices.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace cantomelle {

StyleChoiceGrid::StyleChoiceGrid(const QColor& accent, std::function<void(const QString&)> choose, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cleanup.style"));
    setAccessibleName(QStringLiteral("Dictation style"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(spacing);
    m_grid->setVerticalSpacing(spacing);
    for (const QString& identifier : StyleChoices::identifiers()) {
        auto* button = new StyleChoiceButton(identifier, accent, this);
        connect(button, &StyleChoiceButton::clicked, this, [choose, identifier] { choose(identifier); });
        m_buttons.push_back(button);
    }
    place(1);
}

int StyleChoiceGrid::columnsFor(int width)
{
    // N columns need N - 1 gaps, so adding one gap to the width makes the division exact: 464
    // gives 474 / 158 = 3, while 463 gives 2.
    return std::max(1, (width + spacing) / (StyleChoiceButton::minimumWidth + spacing));
}

void StyleChoiceGrid::setSelection(const QString& identifier)
{
    for (StyleChoiceButton* button : m_buttons)
        button->setSelected(button->identifier() == identifier);
}

void StyleChoiceGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = std::min(columnsFor(event->size().width()), int(m_buttons.size()));
    if (columns != m_columns)
        place(columns);
}

void StyleChoiceGrid::place(int columns)
{
    for (StyleChoiceButton* button : m_buttons)
        m_grid->removeWidget(button);
    // QGridLayout keeps its column count after widgets leave, so going from 6 columns to 3 would
    // leave stretch on three empty ones and squeeze the buttons.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, 0);
    m_columns = columns;
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        m_grid->addWidget(m_buttons[index], int(index) / columns, int(index) % columns);
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, 1);
}

} // namespace cantomelle
