#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "store/LibraryStore.h"
#include "sync/ui/SyncStorageSection.h"

#include <QPointer>
#include <QVBoxLayout>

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
    // Inset as the sub-page's back button is.
    constexpr int inset = 28;
    auto* screen = new QWidget(parent);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(inset, 0, inset, 0);
    column->addWidget(new SyncStorageSection(m_account->sync(), screen));
    return screen;
}

} // namespace cantomelle
