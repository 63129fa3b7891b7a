/*
 * Keeps one checkbox and the stored setting in step, both ways. A click goes through `toggled` to
 * the model, and a change made elsewhere comes back through the settings' `changed` to `update`.
 */
#include "notes/views/ComingUpSettingsView.h"

#include "notes/ComingUpModel.h"
#include "notes/ComingUpSettings.h"
#include "notes/views/ComingUpTexts.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cantomelle {

ComingUpSettingsView::ComingUpSettingsView(ComingUpModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_switch(new QCheckBox(ComingUpTexts::settingsSwitch, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_switch->setObjectName(QStringLiteral("settings.coming-up"));
    m_switch->setAccessibleName(ComingUpTexts::settingsSwitch);
    layout->addWidget(m_switch);
    QLabel* detail = plainLabel(ComingUpTexts::settingsDetail, StudioFont::sized(StudioFont::callout), this);
    setTextColor(detail, studioSecondaryText());
    layout->addWidget(detail);

    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        // The setting is switched on before the refresh starts, so the refresh already finds it
        // on.
        if (on) {
            m_model.settings().setEnabled(true);
            m_model.startRefresh();
        } else {
            m_model.disable();
        }
    });
    connect(&m_model.settings(), &ComingUpSettings::changed, this, &ComingUpSettingsView::update);
    update();
}

// Hides `QWidget::update`, so a plain `update()` in this class sets the switch and does not ask
// for a repaint.
void ComingUpSettingsView::update()
{
    // Without the blocker, `setChecked` would emit `toggled` and send a change that came from the
    // settings back to the model as if the user had clicked.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(m_model.settings().isEnabled());
}

} // namespace cantomelle
