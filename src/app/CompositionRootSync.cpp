#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "store/LibraryStore.h"
#include "sync/ui/SyncViewHost.h"

#include <QGuiApplication>
#include <QPointer>

namespace cantomelle {

namespace {

// Active while a window of the program has the focus; anything else counts as resigned.
ApplicationActivity applicationActivity()
{
    return ApplicationActivity {
        .isActive = [] { return qApp && QGuiApplication::applicationState() == Qt::ApplicationActive; },
        .watch =
            [](QObject* context, std::function<void(bool)> changed) {
                return QObject::connect(qApp, &QGuiApplication::applicationStateChanged, context,
                    [changed = std::move(changed)](Qt::ApplicationState state) {
                        changed(state == Qt::ApplicationActive);
                    });
            },
    };
}

} // namespace

void CompositionRoot::connectHistoryOrigin()
{
    const QPointer<AccountModel> model = m_account.get();
    m_store->setSyncHistoryOrigin([model]() -> std::optional<CaptureSyncOrigin> {
        if (!model)
            return std::nullopt;
        return model->sync().newDictationOrigin();
    });
}

void CompositionRoot::watchSyncActivity()
{
    if (qApp)
        m_account->sync().installObservers(m_notifications, applicationActivity());
}

QWidget* CompositionRoot::makeSyncView(QWidget* parent)
{
    return new SyncViewHost(m_account->sync(), {}, parent);
}

} // namespace cantomelle
