/*
 * Lists the setup steps as rows and rebuilds them only when their content differs. update()
 * compares fresh rows, made from the model's answers and facts, with m_rows. A click on a row goes
 * to the model, whose changed signal comes back to update().
 */
#include "setup/views/SetupChecklist.h"

#include "setup/SetupModel.h"
#include "setup/views/GuidedChecklistRow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace cantomelle {

SetupChecklist::SetupChecklist(SetupModel& model, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_model(model), m_theme(theme)
{
    setObjectName(QStringLiteral("setup.checklist"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    connect(&model, &SetupModel::changed, this, &SetupChecklist::update);
    update();
}

void SetupChecklist::update()
{
    std::vector<GuideChecklistRow> rows
        = setupChecklistRows(m_model.answers(), m_model.facts(), QStringLiteral("setup.step."));
    // The counter lets the first pass through: m_rows starts empty, and an empty list would
    // otherwise count as unchanged.
    if (m_rebuilds > 0 && rows == m_rows)
        return;
    m_rows = std::move(rows);
    ++m_rebuilds;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const GuideChecklistRow& row : m_rows)
        m_layout->addWidget(makeRow(row, m_model, m_theme, this));
}

GuidedChecklistRow* SetupChecklist::makeRow(
    const GuideChecklistRow& row, SetupModel& model, const GuidedSetupTheme& theme, QWidget* parent)
{
    // The row holds a copy of the page and a guarded pointer, so a click after the model is gone
    // does nothing.
    return new GuidedChecklistRow(row.title, row.state, row.done,
        [model = QPointer<SetupModel>(&model), page = row.page] {
            if (model)
                model->present(page);
        },
        row.identifier, theme, parent);
}

} // namespace cantomelle
