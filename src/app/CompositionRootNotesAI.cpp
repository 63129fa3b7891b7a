/*
 * Builds the notes AI client over the shared cloud provider and hands it to the notes page and to
 * a settings card. Both follow the account: the page asks for its access through a callback, and
 * the card is told again at each account change. buildNotesAI must run before the page inputs or
 * the card are made, as both dereference the client.
 */
#include "app/CompositionRoot.h"

#include "app/NotesPage.h"

#include "account/AccountModel.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "notes/ai/NotesAIClient.h"
#include "notes/ai/NotesAIConsentModel.h"
#include "notes/ai/NotesAIHttp.h"
#include "notes/views/NotesAIConsentSettings.h"
#include "runtime/LocaleNames.h"
#include "ui/StudioSettingsGroup.h"

#include <QPointer>

namespace cantomelle {

namespace {

bool isSignedIn(const AccountModel& account)
{
    return account.state().kind() == AccountState::Kind::signedIn;
}

} // namespace

void CompositionRoot::buildNotesAI()
{
    // Without a backend the notes function has no address and every request is refused
    // before anything is sent; without a key that may be sent there is no consent transport.
    const HttpExchange exchange(m_platform.httpTrust);
    const QUrl base = m_backend.baseUrl.value_or(QUrl());
    std::optional<NotesAIConsentTransport> consent
        = NotesAIHttp::consent(m_backend.publishableKey.value_or(QString()), base, exchange);
    m_notesAI = std::make_unique<NotesAIClient>(
        NotesAIClient::overProvider(m_cloudProvider, NotesAIHttp::notesFunction(base, exchange), std::move(consent)));
}

std::optional<NotesPageAI> CompositionRoot::notesPageAI()
{
    NotesPageAI ai;
    ai.inputs.client = *m_notesAI;
    // Evaluated at each call, so a sign-out shows without new inputs. A destroyed account reads as
    // signed out.
    ai.inputs.access = [account = QPointer(m_account.get())] {
        return account && isSignedIn(*account) ? NotesAIAccess::ready : NotesAIAccess::signedOut;
    };
    const DefaultsValue<QString> locale = m_defaults.string(QStringLiteral("speechLocale"));
    // Read once, here: a later change of the stored locale does not reach these inputs. With
    // nothing stored, en-US is used.
    ai.inputs.locale = localeLanguageTag(locale.valueOr(QStringLiteral("en-US")));
    ai.watchAccess = [account = QPointer(m_account.get())](QObject* receiver, std::function<void()> changed) {
        if (account)
            QObject::connect(account.data(), &AccountModel::changed, receiver, std::move(changed));
    };
    return ai;
}

void CompositionRoot::buildNotesAISettingsCard()
{
    m_workspacePages.setSettingsCard(SettingsCard::notesAI, [this](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(
            QStringLiteral("Notes AI"), QStringLiteral("Claude summaries and Ask for your notes."));
        auto* settings = new NotesAIConsentSettings(
            std::make_shared<NotesAIConsentModel>(*m_notesAI), isSignedIn(*m_account), group);
        // The settings widget is the receiver, so the connection ends with it and the captured
        // plain pointer is not used after its deletion.
        QObject::connect(m_account.get(), &AccountModel::changed, settings,
            [settings, account = QPointer(m_account.get())] {
                if (account)
                    settings->setSignedIn(isSignedIn(*account));
            });
        group->addRow(settings);
        return group;
    });
}

} // namespace cantomelle
