#include "sync/ui/SyncPrivacyEntry.h"

#include "sync/client/SyncModel.h"
#include "sync/ui/SyncPrivacyView.h"
#include "ui/PlainLabel.h"

#include <QPointer>
#include <QPushButton>

namespace cantomelle {

QWidget* makeSyncPrivacyEntry(SyncModel& model, QWidget* parent)
{
    const QString title = QStringLiteral("Synced items & Recently Deleted");
    auto* entry = new QPushButton(literalButtonText(title), parent);
    entry->setAccessibleName(title);
    entry->setObjectName(QStringLiteral("sync.privacy.open"));
    entry->setMinimumHeight(44);
    const QPointer<SyncModel> held(&model);
    auto follow = [entry, held] { entry->setEnabled(held && held->hasClient()); };
    QObject::connect(&model, &SyncModel::changed, entry, follow);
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
