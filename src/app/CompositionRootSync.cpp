/*
 * Connects the account's sync to the library store, the writing preferences, the notifications and
 * the application's activity. The account and the store must exist before these methods run, as
 * they are dereferenced at once. Callbacks look up the current state when they are called, so they
 * need not be installed again after a change.
 */
#include "app/CompositionRoot.h"

#include "account/AccountModel.h"
#include "personalize/WritingPreferenceStore.h"
#include "store/LibraryStore.h"
#include "sync/client/EmojiSyncReconcile.h"
#include "sync/client/MakeSyncBindings.h"
#include "sync/ui/SyncPrivacyEntry.h"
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
                // The context object is the receiver, so the watch ends when it is destroyed.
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
        // Without an account object, dictations are stored with no sync origin.
        if (!model)
            return std::nullopt;
        return model->sync().newDictationOrigin();
    });
}

void CompositionRoot::buildSyncBindings()
{
    // The defaults are captured by address and must outlive the loader, while the location is
    // copied. The preference store is opened when the loader runs.
    WritingStoreLoader loader = [defaults = &m_defaults, location = m_platform.writingPreferences] {
        return std::optional(WritingPreferenceStore::standard(*defaults, location));
    };
    SyncBindings bindings = makeSyncBindings(m_store.get(), std::move(loader), &m_notifications);
    // The recent emoji follow the account's synced record; nothing of them is sent from here.
    bindings.applyPreferences = emojiReconcileStep(m_defaults, m_notifications);
    m_account->sync().attachBindings(std::move(bindings));
}

void CompositionRoot::watchSyncActivity()
{
    // Without an application object there is no activity to watch, so no observers are installed.
    if (qApp)
        m_account->sync().installObservers(m_notifications, applicationActivity());
}

QWidget* CompositionRoot::makeSyncView(QWidget* parent)
{
    return new SyncViewHost(m_account->sync(), makeSyncPrivacyEntry, parent);
}

} // namespace cantomelle
