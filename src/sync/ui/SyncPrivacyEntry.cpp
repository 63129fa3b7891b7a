/*
 * Makes the button that opens the synced items sheet and keeps it enabled only while the model has
 * a client. The model is held through a QPointer because the button may outlive it, and a click
 * checks model and client again before using them.
 */
#include "sync/ui/SyncPrivacyEntry.h"

#include "sync/client/SyncModel.h"
#include "sync/ui/SyncPrivacyView.h"
#include "sync/ui/SyncScreenLook.h"

#include <QPointer>
#include <QPushButton>

namespace cantomelle {

QWidget* makeSyncPrivacyEntry(SyncModel& model, QWidget* parent)
{
    const QString title = QStringLiteral("Synced items & Recently Deleted");
    QPushButton* entry = SyncScreenLook::button(
        title, QStringLiteral("sync.privacy.open"), parent, QStringLiteral("tray.full"), true);
    const QPointer<SyncModel> held(&model);
    auto follow = [entry, held] { entry->setEnabled(held && held->hasClient()); };
    QObject::connect(&model, &SyncModel::changed, entry, follow);
    // Sets the first state, which no change signal has announced yet.
    follow();
    QObject::connect(entry, &QPushButton::clicked, entry, [entry, held] {
        if (!held || !held->hasClient())
            return;
        auto* sheet = new SyncPrivacyView(*held, entry->window());
        sheet->open();
    });
    return entry;
}

} // namespace cantomelle
