#include "setup/views/SetupPageView.h"

#include "runtime/Clock.h"
#include "runtime/Repeating.h"
#include "setup/SetupModel.h"
#include "setup/views/GuidedSetupTheme.h"
#include "setup/views/PermissionSetup.h"
#include "setup/views/SetupChecklist.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/StudioPageHeading.h"
#include "ui/StudioSettingsGroup.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

SetupPageView::SetupPageView(SetupPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("setup.page"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(28, 28, 28, 28);
    row->addStretch();
    row->addWidget(buildContent(), 100);
    row->addStretch();
    scroll->setWidget(centred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

SetupPageView::~SetupPageView() = default;

QWidget* SetupPageView::buildContent()
{
    auto* content = new QWidget;
    content->setMaximumWidth(maximumWidth);
    auto* items = new QVBoxLayout(content);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(28);
    // Built before it joins its window: the workspace's pages are dark.
    const GuidedSetupTheme theme = GuidedSetupTheme::forPalette(studioDarkPalette());
    const auto add = [&](const SetupPageServices::ViewFactory& factory, QWidget* parent, auto&& place) {
        if (factory)
            place(factory(parent));
    };

    items->addWidget(new StudioPageHeading(QStringLiteral("Ready when you are"),
        QStringLiteral("Connect your voice to the apps you use."), QStringLiteral("checkmark.shield"), content));
    add(m_services.switchCard, content, [&](QWidget* view) { items->addWidget(view); });

    auto* permissions = new QWidget(content);
    auto* permissionRows = new QVBoxLayout(permissions);
    permissionRows->setContentsMargins(0, 0, 0, 0);
    permissionRows->addWidget(new PermissionSetup(m_services.permissions, theme, permissions));
    add(m_services.accessibilityOffer, permissions, [&](QWidget* view) { permissionRows->addWidget(view); });
    add(m_services.insertionRoad, permissions, [&](QWidget* view) { permissionRows->addWidget(view); });
    items->addWidget(permissions);

    auto* walkThrough = new QPushButton(QStringLiteral("Walk me through it"), content);
    walkThrough->setObjectName(QStringLiteral("setup.walkThrough"));
    walkThrough->setIcon(Symbols::icon(QStringLiteral("list.number"), 14, studioAccent()));
    connect(walkThrough, &QPushButton::clicked, this, [model = QPointer<SetupModel>(&m_services.model)] {
        if (model)
            model->present();
    });
    items->addWidget(walkThrough, 0, Qt::AlignLeft);

    auto* steps = new StudioSettingsGroup(QStringLiteral("Your setup steps"),
        QStringLiteral("They follow what you picked. Open any step again here."), content);
    steps->addRow(new SetupChecklist(m_services.model, theme, steps));
    items->addWidget(steps);

    if (m_services.shortcutSettings || m_services.doubleTapSettings) {
        auto* shortcut = new StudioSettingsGroup(QStringLiteral("Your shortcut"),
            QStringLiteral("Start and finish without leaving your document."), content);
        add(m_services.shortcutRoad, shortcut, [&](QWidget* view) { shortcut->addRow(view); });
        add(m_services.shortcutSettings, shortcut, [&](QWidget* view) { shortcut->addRow(view); });
        add(m_services.doubleTapSettings, shortcut, [&](QWidget* view) { shortcut->addRow(view); });
        items->addWidget(shortcut);
    }
    if (m_services.recordingControls) {
        auto* capsule = new StudioSettingsGroup(
            QStringLiteral("Recording capsule"), QStringLiteral("Keep recording controls within reach."), content);
        capsule->addRow(m_services.recordingControls(capsule));
        items->addWidget(capsule);
    }
    QLabel* hint
        = plainLabel(QStringLiteral("Test from a blank text document. Keep the destination field selected while "
                                    "cleanup finishes."),
            StudioFont::sized(StudioFont::callout), content);
    hint->setObjectName(QStringLiteral("setup.hint"));
    setTextColor(hint, studioSecondaryText());
    items->addWidget(hint);
    items->addStretch();
    return content;
}

void SetupPageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_refreshing.isActive())
        return;
    m_refreshing = repeatEvery(refreshInterval, [page = QPointer<SetupPageView>(this)] {
        if (!page)
            return false;
        page->m_services.refreshFacts();
        return true;
    });
}

void SetupPageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_refreshing.cancel();
}

} // namespace cantomelle
