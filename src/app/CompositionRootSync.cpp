#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "store/LibraryStore.h"
#include "sync/ui/SyncStorageSection.h"

#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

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
    // Inset as the sub-page's back button is.
    constexpr int inset = 28;
    auto* screen = new QWidget(parent);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(inset, 0, inset, 0);
    column->addWidget(new SyncStorageSection(m_account->sync(), screen));
    return screen;
}

} // namespace cantomelle
