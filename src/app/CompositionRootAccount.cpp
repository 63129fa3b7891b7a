/*
 * Builds the one account model from the backend configuration, the keyring and the defaults, and
 * hands out the closures through which pages, banners and the setup facts reach it. buildAccount
 * needs the secrets and the cloud provider to exist already, and it must run before
 * speechBackupAccount and accountFacts, which dereference the model. Without a usable backend the
 * model is still made, only without a session, so callers ask configured() instead of testing for
 * null. Closures that may outlast the model hold it through a QPointer and give a plain negative
 * answer, or do nothing, once it is gone.
 */
#include "app/CompositionRoot.h"

#include "account/AccountDeletionTransport.h"
#include "account/AccountModel.h"
#include "account/AccountSecretStorage.h"
#include "account/BackendAuthAdapter.h"
#include "account/CleanupConsentTransport.h"
#include "account/CloudEditorLink.h"
#include "account/GoogleTokenTransport.h"
#include "runtime/TaskHandle.h"
#include "accountui/AccountView.h"
#include "app/AccountPage.h"
#include "app/AccountSpeechBackupLink.h"
#include "app/backups/WisprSwitchCard.h"
#include "app/workspace/WorkspaceWindow.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "platform/SecretStore.h"
#include "platform/linux/BrowserWebSignIn.h"
#include "setup/SetupFacts.h"
#include "setup/views/OtherAppSection.h"
#include "store/WisprFlowReader.h"

#include <QGuiApplication>

namespace cantomelle {

namespace {

// The account's keyring items, the auth adapter and the two requests; none when the backend
// or its key is refused.
// Where the accounts' sync state lives, in a folder named after the program; none when the
// name or the folders are refused, and the account then signs in without sync.
std::optional<SyncConfiguration> makeSyncConfiguration(
    const BackendConfiguration& backend, const WritingPreferenceLocation& location, const HttpExchange& exchange)
{
    // The key and URL are dereferenced unchecked here; makeAccountSession has tested both before
    // it calls. Catching the error locally keeps a sync refusal from reaching that function's own
    // handler, which would give up the whole session.
    try {
        return SyncConfiguration::standard(
            *backend.publishableKey, location.bundleIdentifier, *backend.baseUrl, location, exchange);
    } catch (const AccountError&) {
        return std::nullopt;
    }
}

// Returns null when the URL or key is absent, or when any step throws an AccountError. The session
// is assembled last, so a refusal by, say, the deletion transport releases the storage and adapter
// already built and leaves nothing half made.
std::shared_ptr<AccountSession> makeAccountSession(const BackendConfiguration& backend, SecretStore& secrets,
    const HttpExchange& exchange, std::weak_ptr<CloudEditingProvider> provider, UserDefaults& defaults,
    const WritingPreferenceLocation& location)
{
    if (!backend.baseUrl || !backend.publishableKey)
        return nullptr;
    try {
        const auto storage = std::make_shared<AccountSecretStorage>(secrets, backend.accountSecretService);
        // The removal closure shares ownership of the storage, so it stays valid for as long as
        // the closure is kept.
        auto adapter = BackendAuthAdapter::make(
            backend, storage, [storage] { return storage->removeAll(); }, exchange);
        CleanupConsentTransport consent
            = CleanupConsentTransport::make(*backend.publishableKey, *backend.baseUrl, exchange);
        AccountDeletionTransport deletion
            = AccountDeletionTransport::make(*backend.publishableKey, *backend.baseUrl, exchange);
        // The provider is passed on as a weak pointer; the parameter itself does not prolong the
        // provider's life.
        return std::make_shared<AccountSession>(std::move(adapter),
            std::make_shared<CloudEditorLink>(std::move(provider)),
            AccountSession::Services { std::move(consent), std::move(deletion), ConsentMemory::overDefaults(defaults),
                RevocationMemory::overDefaults(defaults), makeSyncConfiguration(backend, location, exchange) });
    } catch (const AccountError&) {
        return nullptr;
    }
}

// "Try now": one refresh, whatever it answers.
QCoro::Task<void> retryAccount(QPointer<AccountModel> model)
{
    // Tested before the refresh starts, because the model may be gone by the time the detached
    // task runs. The refresh's bool is dropped; banners learn of the outcome from the model's
    // changed signal.
    if (!model)
        co_return;
    QCoro::Task<bool> refreshing = model->refreshAccount(true, true, false);
    co_await refreshing;
}

} // namespace

void CompositionRoot::buildAccount()
{
    // Made before the session is attempted, so accountViewServices has a browser sign-in to point
    // at even when the account is unconfigured.
    m_webSignIn = std::make_unique<BrowserWebSignIn>();
    const HttpExchange exchange(m_platform.httpTrust);
    std::shared_ptr<AccountSession> session
        = makeAccountSession(m_backend, *m_secrets, exchange, m_cloudProvider, m_defaults, m_platform.writingPreferences);
    if (!session) {
        // A default model stands in for the refused session, and the early return leaves the
        // renewer, the wake watch and the activation hook unset.
        m_account = std::make_unique<AccountModel>();
        return;
    }
    const DictionaryChoiceMemory choices = DictionaryChoiceMemory::overDefaults(m_defaults);
    m_account = std::make_unique<AccountModel>(AccountModel::Parts { std::move(session),
        SignInOptions::make(m_platform.signInSettings, GoogleEndpoints::standard().clientDomain), choices,
        GoogleEndpoints::standard(), SyncPauseMemory::overDefaults(m_defaults) });
    choices.carryOver(ConsentMemory::overDefaults(m_defaults).read());
    // The renewer is in place before renewal starts, so the provider can already use it when the
    // first renewal runs.
    m_cloudProvider->setRenewer(m_account->renewer());
    m_account->startRenewal();
    const QPointer<AccountModel> model = m_account.get();
    // The wake hook is optional in the platform. The model is passed as the owner, and the closure
    // tests its own weak pointer as well.
    if (m_platform.watchWake)
        m_platform.watchWake(m_account.get(), [model] {
            if (model)
                model->woke();
        });
    // qApp is null when no application object exists. With the model as context object, Qt drops
    // the connection when the model is destroyed.
    if (qApp)
        QObject::connect(
            qApp, &QGuiApplication::applicationStateChanged, m_account.get(), [model](Qt::ApplicationState state) {
                if (model && state == Qt::ApplicationActive)
                    model->becameActive();
            });
}

// The link is returned in every case; for an unconfigured account it simply carries no transport.
std::shared_ptr<SpeechBackupAccount> CompositionRoot::speechBackupAccount() const
{
    std::optional<AccountSpeechBackupTransport> transport;
    if (m_account->configured() && m_backend.baseUrl && m_backend.publishableKey)
        transport = AccountSpeechBackupTransport::make(
            *m_backend.publishableKey, *m_backend.baseUrl, HttpExchange(m_platform.httpTrust));
    return std::make_shared<AccountSpeechBackupLink>(m_account.get(), std::move(transport));
}

bool CompositionRoot::offerWebSignIn(const QUrl& url)
{
    // Answers false before buildAccount has run, as well as when the sign-in declines the link.
    return m_webSignIn && m_webSignIn->offer(url);
}

// The sign-in pointer is borrowed and the section closures capture this, so the services must not
// be used after the composition root is gone. The Google closure carries its own exchange, and the
// sync check holds the model weakly.
AccountViewServices CompositionRoot::accountViewServices()
{
    return AccountViewServices {
        .webSignIn = m_webSignIn.get(),
        .googleFetch =
            [exchange = HttpExchange(m_platform.httpTrust)](HttpRequest request) {
                return sendGoogleTokenRequest(exchange, GoogleEndpoints::standard(), std::move(request));
            },
        .otherAppSection =
            [this](QWidget* parent) {
                // configured() is read when the section is created, not when the services are
                // assembled.
                return new OtherAppSection(m_defaults, *m_services.clipboard, m_account->configured(), parent);
            },
        .syncView = [this](QWidget* parent) { return makeSyncView(parent); },
        .syncClientPresent = [model = QPointer<AccountModel>(m_account.get())] { return model && model->sync().hasClient(); },
    };
}

AccountBannerHooks CompositionRoot::accountBannerHooks()
{
    const QPointer<AccountModel> model = m_account.get();
    return AccountBannerHooks {
        .showsSignInAgainBanner = [model] { return model && model->status().showsSignInAgainBanner; },
        .showsReconnectingBanner = [model] { return model && model->status().showsReconnectingBanner; },
        .watch =
            [model](QObject* receiver, std::function<void()> changed) {
                // The receiver is the connection's context, so a destroyed banner stops being
                // called without disconnecting by hand.
                if (model)
                    QObject::connect(model, &AccountModel::changed, receiver, std::move(changed));
            },
        .retry =
            [model] {
                // The lambda is not itself a coroutine: it passes the weak pointer by value into
                // retryAccount, whose frame keeps its own copy, so nothing suspended refers back
                // to the lambda's capture.
                auto retrying = [model] { return retryAccount(model); };
                spawnDetached(std::move(retrying));
            },
    };
}

void CompositionRoot::buildAccountPages()
{
    // The closure runs when a page is wanted, and dereferences the model and the store then; both
    // must exist by that time, not at registration.
    m_workspacePages.setPage(Section::account, [this](WorkspaceWindow&) -> QWidget* {
        return new AccountPage(
            *m_account,
            [this](QWidget* parent) {
                return new WisprSwitchCard(
                    *m_store, m_defaults, *m_libraryDialogs, false, WisprFlowReader::standardLocation(), parent);
            },
            accountViewServices());
    });
}

// Takes a snapshot, so later account changes show only after another call. The session may be
// null, hence the test before syncConfigured. Sync counts as on only when signed in, with a client
// and at least one enabled scope: a signed-in account with a client and zero scopes gives syncOn
// false, while syncConfigured can still be true.
SetupAccountFacts CompositionRoot::accountFacts() const
{
    const AccountModel& account = *m_account;
    return { .configured = account.configured(),
        .signedIn = account.state().kind() == AccountState::Kind::signedIn,
        .signedInEmail = account.signedInEmail(),
        .cleanupOn = account.cleanupConsent().kind() == CleanupConsentState::Kind::enabled,
        .syncConfigured = account.session() && account.session()->syncConfigured(),
        .syncOn = account.state().kind() == AccountState::Kind::signedIn && account.sync().hasClient()
            && !account.sync().enabledScopes().empty() };
}

} // namespace cantomelle
