/*
 * Shows three permission rows and rebuilds them whenever the Permissions object reports a change.
 * update() empties the layout, reads the facts afresh and adds microphone, speech and
 * accessibility in that order. A click calls Permissions, whose changed signal leads back to
 * update().
 */
#include "setup/views/PermissionSetup.h"

#include "setup/Permissions.h"
#include "setup/SetupModel.h"
#include "setup/SetupSteps.h"
#include "setup/views/GuidedChecklistRow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace cantomelle {

PermissionSetup::PermissionSetup(Permissions& permissions, const GuidedSetupTheme& theme, QWidget* parent)
    : QWidget(parent), m_permissions(permissions), m_theme(theme)
{
    setObjectName(QStringLiteral("setup.permissions"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    connect(&permissions, &Permissions::changed, this, &PermissionSetup::update);
    update();
}

void PermissionSetup::update()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The row's own click may have led here, so it is deleted later; until then, hiding
            // keeps it from showing among the new rows.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const SetupFacts facts = SetupModel::permissionFacts(m_permissions);
    QPointer<Permissions> permissions(&m_permissions);
    const bool asking = m_permissions.requesting();
    const auto row = [&](SetupPage page, std::function<void()> action) {
        m_layout->addWidget(new GuidedChecklistRow(setupPageTitle(page), setupStepStatus(page, facts),
            isSetupStepDone(page, facts), std::move(action), QStringLiteral("setup.permission.") + rawValue(page),
            m_theme, this));
    };
    // While a request runs neither row gets an action, so a second one cannot be started from
    // here; a restricted microphone gets none either.
    const bool microphoneAskable = !asking && facts.microphone != PermissionFact::restricted;
    row(SetupPage::microphone, microphoneAskable ? std::function<void()>([permissions] {
        if (permissions)
            permissions->requestMicrophone();
    })
                                                 : std::function<void()>());
    row(SetupPage::speech, asking ? std::function<void()>() : std::function<void()>([permissions] {
        if (permissions)
            permissions->requestSpeech();
    }));
    row(SetupPage::accessibility, {});
}

} // namespace cantomelle
