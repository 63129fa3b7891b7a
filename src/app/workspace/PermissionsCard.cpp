/*
 * Assembles a settings group with an explanation, two buttons and a line for the answer. One
 * button passes the caller's request function a callback that fills in that line; the other moves
 * the window to the setup section. The group is returned without a parent, so the caller has to
 * place it.
 */
#include "app/workspace/PermissionsCard.h"

#include "app/workspace/WorkspaceWindow.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/StudioSettingsGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace cantomelle {

StudioSettingsGroup* PermissionsCard::make(WorkspaceWindow& window, RequestAccessibility requestAccessibility)
{
    auto* group = new StudioSettingsGroup(title, subtitle);
    group->setObjectName(QStringLiteral("settings.permissions"));
    QLabel* text = plainLabel(explanation, StudioFont::sized(13), group);
    setTextColor(text, studioSecondaryText());
    group->addRow(text);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* open = new QPushButton(openAccessibility, group);
    open->setObjectName(QStringLiteral("settings.openAccessibility"));
    QLabel* answer = plainLabel(QString(), StudioFont::sized(13), group);
    answer->setObjectName(QStringLiteral("settings.accessibilityAnswer"));
    // The line has no text until the first answer arrives, so it stays hidden until then.
    answer->hide();
    // The desktop answers later; a switch that was on already is said to be on.
    QObject::connect(open, &QPushButton::clicked, group, [request = std::move(requestAccessibility), answer] {
        // An empty request function makes the click do nothing; calling it would throw.
        if (!request)
            return;
        // The answer may come after the card is destroyed. The guarded pointer is null by then,
        // and the callback returns without touching the label.
        request([line = QPointer<QLabel>(answer)](bool enabled) {
            if (!line)
                return;
            line->setText(enabled ? accessibilityOn : accessibilityOff);
            line->setAccessibleName(line->text());
            line->show();
        });
    });
    auto* review = new QPushButton(reviewSetup, group);
    review->setObjectName(QStringLiteral("settings.reviewSetup"));
    // The card doesn't own the window, so the click checks that it still exists before switching
    // section.
    QObject::connect(review, &QPushButton::clicked, group, [target = QPointer<WorkspaceWindow>(&window)] {
        if (target)
            target->setSection(Section::setup);
    });
    buttons->addWidget(open);
    buttons->addWidget(review);
    buttons->addStretch();
    group->addRow(buttons);
    group->addRow(answer);
    return group;
}

} // namespace cantomelle
