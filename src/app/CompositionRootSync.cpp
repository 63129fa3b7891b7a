#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "store/LibraryStore.h"
#include "sync/ui/SyncStorageSection.h"

#include <QPointer>

namespace cantomelle {

void CompositionRoot::connectHistoryOrigin()
{
    const QPointer<AccountModel> model = m_account.get();
    m_store->setSyncHistoryOrigin([model]() -> std::optional<CaptureSyncOrigin> {
        if (!model)
            return std::nullopt;
        return model->sync().newDictationOrigin();
    });
}

QWidget* CompositionRoot::makeSyncView(QWidget* parent)
{
    return new SyncStorageSection(m_account->sync(), parent);
}

} // namespace cantomelle
