/*
 * Fills a menu with one checkable entry per microphone and writes a new choice back to the audio
 * input.
 */
#include "dictation/views/MicrophoneMenuSection.h"

#include "dictation/AudioInput.h"
#include "dictation/MicrophoneItems.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>

namespace cantomelle {

void addMicrophoneSection(QMenu& menu, AudioInput& input)
{
    menu.addSection(QStringLiteral("Microphone"));
    auto* group = new QActionGroup(&menu);
    for (const MicrophoneItem& item : microphoneItems(input)) {
        QAction* action = menu.addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.uid == input.selectedUID());
        action->setActionGroup(group);
        // The menu is the connection's context, so the link ends with it. The guarded pointer
        // covers an input destroyed first, and the comparison skips a click on the current choice.
        QObject::connect(action, &QAction::triggered, &menu, [input = QPointer(&input), uid = item.uid] {
            if (input && uid != input->selectedUID())
                input->setSelectedUID(uid);
        });
    }
}

} // namespace cantomelle
