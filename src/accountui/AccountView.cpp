/*
 * Builds the account page once, then shows, hides and relabels its parts from what the model
 * reports. A button starts a model entry through `start`; the model's `changed` signal asks for a
 * re-read, and `refresh` brings the sections, the status and the deletion alert in line with it.
 * The alert follows the model's pending prompt: a user's answer goes back to the model, while
 * closing it from code does not. Showing the page starts the session restore and hiding it cancels
 * that. The sync screen is made anew each time it opens.
 */
#include "accountui/AccountView.h"

#include "account/AccountModel.h"
#include "accountui/AccountSection.h"
#include "accountui/AccountSignInCard.h"
#include "accountui/AccountTasks.h"
#include "accountui/CleanupConsentView.h"
#include "accountui/GoogleSignInFlow.h"
#include "ui/ConfirmationBox.h"
#include "ui/ElidedLabel.h"
#include "ui/OutlinedBox.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/StudioPageHeading.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int pageInset = 28;
constexpr int cardInset = 24;
constexpr int cardSpacing = 18;
constexpr int cardRadius = 14;
constexpr int bodySize = 13;

// Takes the pointer by value so the coroutine frame keeps its own copy. A model destroyed before
// the task first runs ends it without any work.
QCoro::Task<void> restoreOnce(QPointer<AccountModel> model)
{
    if (!model)
        co_return;
    QCoro::Task<void> restoring = model->restoreSession();
    co_await restoring;
}

} // namespace

// The order matters: the Google flow must exist before `buildPage`, because the sign-in card takes
// a reference to it, and `refresh` must come last, because it uses the widgets both builders
// create. The identity is read in the initialiser list, so the first `refresh` sees no change of
// account.
AccountView::AccountView(AccountModel& model, AccountViewServices services, QWidget* parent)
    : QWidget(parent), m_model(model), m_services(std::move(services)),
      m_applicationState(qApp ? QGuiApplication::applicationState() : Qt::ApplicationInactive),
      m_identity(model.currentIdentity())
{
    setObjectName(QStringLiteral("account.page"));
    setAccessibleName(QStringLiteral("Account"));
    m_google = new GoogleSignInFlow(m_model, m_services.webSignIn, m_services.googleFetch, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    // The main page must be added first: `setShowSync` finds it again as index 0.
    m_stack->addWidget(buildPage());
    m_syncPage = buildSyncPage();
    m_stack->addWidget(m_syncPage);
    outer->addWidget(m_stack);
    applyBackground();
    connect(&m_model, &AccountModel::changed, this, [this] { m_modelChanged.request(); });
    if (qApp)
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &AccountView::applicationStateChanged);
    refresh();
}

// The alert is opened on `window()`, not on this view, so it is closed here rather than left to
// the widget tree. The model's pending prompt is not dismissed by this.
AccountView::~AccountView()
{
    closeAlert();
}

void AccountView::start(std::function<QCoro::Task<void>(AccountModel&)> entry)
{
    startAccountTask(&m_model, std::move(entry));
}

QWidget* AccountView::buildPage()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("account.scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    auto* column = new QWidget(holder);
    // Caps the column while the holder keeps filling the viewport. In a viewport 1000 wide the
    // insets leave 1000 - 2 * 28 = 944, so the column stops at 820; at 700 it gets the full 644.
    column->setMaximumWidth(maximumWidth);
    centring->addWidget(column, 1, Qt::AlignTop);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    stack->addWidget(new StudioPageHeading(QStringLiteral("Your Cantomelle account"),
        QStringLiteral("Manage your connection and cleanup choices."), QStringLiteral("person.crop.circle"), column));

    auto* card = new OutlinedBox(cardRadius, column);
    card->setObjectName(QStringLiteral("account.card"));
    auto* sections = new QVBoxLayout(card);
    sections->setContentsMargins(cardInset, cardInset, cardInset, cardInset);
    sections->setSpacing(cardSpacing);
    sections->addWidget(buildStatus());
    // Without a factory `m_otherApp` stays null, which is why `refresh` tests it before use.
    if (m_services.otherAppSection) {
        m_otherApp = m_services.otherAppSection(card);
        sections->addWidget(m_otherApp);
    }
    sections->addWidget(buildSync());
    sections->addWidget(buildRecovery());
    // This view follows the model by itself; the page decides just whether it is visible.
    m_consent = new CleanupConsentView(m_model, QStringLiteral("Your dictations"), card);
    sections->addWidget(m_consent);
    sections->addWidget(buildDelete());
    stack->addWidget(card);
    stack->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

QWidget* AccountView::buildStatus()
{
    auto* section = new AccountSection(QStringLiteral("Cantomelle account"), this);
    section->setObjectName(QStringLiteral("account.statusSection"));
    auto* statusRow = new QWidget(section);
    auto* row = new QHBoxLayout(statusRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_statusSymbol = new QLabel(statusRow);
    row->addWidget(m_statusSymbol);
    m_status = plainLabel(QString(), StudioFont::sized(StudioFont::headline, QFont::DemiBold), statusRow);
    m_status->setObjectName(QStringLiteral("account.status"));
    row->addWidget(m_status, 1);
    section->add(statusRow);

    m_emailRow = new QWidget(section);
    m_emailRow->setObjectName(QStringLiteral("account.emailRow"));
    auto* emailRow = new QHBoxLayout(m_emailRow);
    emailRow->setContentsMargins(0, 0, 0, 0);
    emailRow->setSpacing(12);
    emailRow->addWidget(plainLabel(QStringLiteral("Signed in as"), StudioFont::sized(bodySize), m_emailRow));
    emailRow->addSpacing(8);
    emailRow->addStretch(1);
    m_email = new ElidedLabel(m_emailRow);
    m_email->setObjectName(QStringLiteral("account.signedInEmail"));
    setTextColor(m_email, studioSecondaryText());
    emailRow->addWidget(m_email);
    section->add(m_emailRow);

    m_detail = plainLabel(QString(), StudioFont::sized(bodySize), section);
    m_detail->setObjectName(QStringLiteral("account.detail"));
    setTextColor(m_detail, studioSecondaryText());
    section->add(m_detail);

    m_progress = new QProgressBar(section);
    // An equal minimum and maximum make the bar a busy indicator with no percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    m_progress->setAccessibleName(QStringLiteral("Updating account"));
    section->add(m_progress);

    m_signInCard = new AccountSignInCard(m_model, *m_google, section);
    section->add(m_signInCard);

    m_refresh = accountButton(QStringLiteral("Check connection"), QStringLiteral("account.refresh"), false, section);
    connect(m_refresh, &QPushButton::clicked, this,
        [this] { start([](AccountModel& model) { return model.checkConnection(false); }); });
    section->add(m_refresh);
    // Without an alignment the layout would be free to stretch the button across the whole
    // section.
    section->content().setAlignment(m_refresh, Qt::AlignLeft);
    m_signOut = accountButton(QStringLiteral("Sign out on this device"), QStringLiteral("account.signout"), true, section);
    connect(m_signOut, &QPushButton::clicked, this, [this] { start([](AccountModel& model) { return model.signOut(); }); });
    section->add(m_signOut);
    section->content().setAlignment(m_signOut, Qt::AlignLeft);
    return section;
}

QWidget* AccountView::buildSync()
{
    m_sync = new AccountSection(QStringLiteral("Sync"), this);
    m_sync->setObjectName(QStringLiteral("account.syncSection"));
    auto* open = accountButton(QStringLiteral("Sync across devices"), QStringLiteral("account.syncOpen"), false, m_sync);
    open->setIcon(Symbols::icon(QStringLiteral("arrow.triangle.2.circlepath"), 14, studioAccent()));
    open->setFlat(true);
    connect(open, &QPushButton::clicked, this, [this] { setShowSync(true); });
    m_sync->add(open);
    m_sync->content().setAlignment(open, Qt::AlignLeft);
    m_sync->add(secondaryText(QStringLiteral("On for everything while you’re signed in: dictionary, learned words, snippets, "
                                             "style and history. Pausing keeps your existing copies."),
        StudioFont::caption, m_sync));
    return m_sync;
}

QWidget* AccountView::buildRecovery()
{
    m_recovery = new AccountSection(QStringLiteral("Account recovery"), this);
    m_recovery->setObjectName(QStringLiteral("account.recoverySection"));
    // Created without text: `refresh` picks the label from the model's state, and the constructor
    // calls it before the page is first shown.
    m_recoveryButton = accountButton(QString(), QStringLiteral("account.deleteRecovery"), false, m_recovery);
    connect(m_recoveryButton, &QPushButton::clicked, this,
        [this] { start([](AccountModel& model) { return model.finishDeletionRecovery(); }); });
    m_recovery->add(m_recoveryButton);
    m_recovery->content().setAlignment(m_recoveryButton, Qt::AlignLeft);
    m_recovery->add(secondaryText(QStringLiteral("This removes the saved connection on this device. It does not send "
                                                 "another deletion request or erase your local library."),
        StudioFont::caption, m_recovery));
    return m_recovery;
}

QWidget* AccountView::buildDelete()
{
    m_delete = new AccountSection(QStringLiteral("Delete account"), this);
    m_delete->setObjectName(QStringLiteral("account.deleteSection"));
    m_delete->add(plainLabel(QStringLiteral("Permanently delete your Cantomelle account. Transcripts and dictionary "
                                            "entries saved on this device stay here."),
        StudioFont::sized(bodySize), m_delete));
    m_deleteButton = accountButton(QStringLiteral("Delete account…"), QStringLiteral("account.delete"), true, m_delete);
    connect(m_deleteButton, &QPushButton::clicked, this,
        [this] { start([](AccountModel& model) { return model.requestAccountDeletion(); }); });
    m_delete->add(m_deleteButton);
    m_delete->content().setAlignment(m_deleteButton, Qt::AlignLeft);
    return m_delete;
}

QWidget* AccountView::buildSyncPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("account.syncPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(pageInset, 12, pageInset, 0);
    auto* back = accountButton(QStringLiteral("Account"), QStringLiteral("account.syncBack"), false, page);
    back->setIcon(Symbols::icon(QStringLiteral("chevron.left"), 14, studioAccent()));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { setShowSync(false); });
    row->addWidget(back);
    row->addStretch(1);
    column->addLayout(row);
    // An empty holder with its own layout, so that `setShowSync` can replace the sync screen
    // without touching the back button above it.
    m_syncSlot = new QWidget(page);
    new QVBoxLayout(m_syncSlot);
    m_syncSlot->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_syncSlot, 1);
    return page;
}

// Switches between the two pages of the stack. The sync screen exists just while it is shown:
// opening it calls the factory, and going back destroys the widget with any state it held. With an
// empty factory the page still opens, showing the back button over an empty slot.
void AccountView::setShowSync(bool shown)
{
    if (m_showSync == shown)
        return;
    m_showSync = shown;
    QLayout* slot = m_syncSlot->layout();
    // `takeAt` hands over the layout item but does not delete the widget inside it, so both are
    // deleted here. The loop ends when the layout is empty and returns null.
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (shown && m_services.syncView)
        slot->addWidget(m_services.syncView(m_syncSlot));
    m_stack->setCurrentWidget(shown ? m_syncPage : m_stack->widget(0));
}

// Brings the page in line with the model. It stores nothing about the account but the last
// identity, so it can run any number of times; calls with an unchanged model leave the page as it
// was.
void AccountView::refresh()
{
    const std::optional<QUuid> identity = m_model.currentIdentity();
    if (identity != m_identity) {
        m_identity = identity;
        // An open alert asks about the previous account. Once it is closed, `followDeletionPrompt`
        // below opens a new one if the model still holds a prompt.
        closeAlert();
    }
    refreshStatus();
    const AccountState::Kind kind = m_model.state().kind();
    const bool signedIn = kind == AccountState::Kind::signedIn;
    const bool busy = m_model.isBusy();
    const bool deleting = m_model.deleting();
    const bool recovery = m_model.isDeletionRecoveryPending();
    if (m_otherApp)
        m_otherApp->setVisible(!deleting);
    // The client's presence is asked for again on each refresh, not remembered from construction.
    // Both callables are tested first, since calling an empty `std::function` throws.
    m_sync->setVisible(signedIn && !deleting && m_services.syncView && m_services.syncClientPresent
        && m_services.syncClientPresent());
    m_recovery->setVisible(recovery);
    // The cleanup choice is out of reach while an account is being deleted or a finished deletion
    // still waits for recovery.
    m_consent->setVisible(!deleting && !recovery);
    // The button starts the same recovery entry under either label. Only the exact failed state,
    // with this error kind, reads "Finish signing out"; any other pending recovery reads
    // "Disconnect this device".
    m_recoveryButton->setText(m_model.state() == AccountState::failed(AccountError::Kind::deletedCredentialClearFailed)
            ? QStringLiteral("Finish signing out")
            : QStringLiteral("Disconnect this device"));
    m_recoveryButton->setEnabled(!busy);
    // Kept while its deletion runs (the state is then working), its button disabled.
    m_delete->setVisible(signedIn || deleting);
    m_deleteButton->setEnabled(!busy);
    followDeletionPrompt();
}

// Updates the status section alone. Besides `refresh`, a palette change calls it, because the
// symbol is a pixmap drawn in the text colour and would otherwise keep the old ink.
void AccountView::refreshStatus()
{
    const AccountStatus status = m_model.status();
    const AccountState::Kind kind = m_model.state().kind();
    const bool signedIn = kind == AccountState::Kind::signedIn;
    const QString symbol = signedIn ? QStringLiteral("checkmark.circle") : QStringLiteral("person.crop.circle");
    const QColor ink = palette().color(QPalette::WindowText);
    // Redraws the pixmap just when the symbol or the ink differs from what is shown. Going from
    // signed out to signed in changes the symbol; switching from light to dark changes the ink.
    if (symbol != m_shownSymbol || ink != m_symbolInk) {
        m_shownSymbol = symbol;
        m_symbolInk = ink;
        m_statusSymbol->setPixmap(Symbols::pixmap(symbol, 16, ink, devicePixelRatioF()));
    }
    m_status->setText(status.title);
    m_emailRow->setVisible(signedIn && m_model.signedInEmail().has_value());
    m_email->setText(m_model.signedInEmail().value_or(QString()));
    m_detail->setText(status.detail);
    const QFont detailFont = StudioFont::sized(signedIn ? StudioFont::caption : bodySize);
    // Setting a font can trigger a new layout, so an unchanged one is not set again.
    if (m_detail->font() != detailFont)
        m_detail->setFont(detailFont);
    m_progress->setVisible(m_model.isBusy());
    m_signInCard->setVisible(m_model.canStartSignIn());
    // Runs even when the card has just been hidden, so its contents are current when it next
    // appears.
    m_signInCard->refresh();
    m_refresh->setVisible(signedIn);
    m_signOut->setVisible(m_model.showsSessionControls());
    // Visibility and availability are separate: if the session controls still show during a
    // sign-out, the button stays in place but cannot start a second one.
    m_signOut->setEnabled(kind != AccountState::Kind::signingOut);
}

// Makes the alert mirror the model's prompt: no prompt closes it, a prompt opens it, and an alert
// already open is left alone. The last case matters because `refresh` runs on many unrelated
// changes and would otherwise stack alerts.
void AccountView::followDeletionPrompt()
{
    const std::optional<AccountModel::DeletionConfirmation>& prompt = m_model.deletionConfirmation();
    if (!prompt) {
        closeAlert();
        return;
    }
    if (m_alert)
        return;
    // A copy, because `prompt` refers to the model's own value, which dismissing may clear. The
    // confirmation then passes on exactly what the user was shown.
    const AccountModel::DeletionConfirmation presented = *prompt;
    const QPointer<AccountModel> model = &m_model;
    const QPointer<AccountView> self = this;
    // Shared by both buttons. It does nothing if the view or the model is gone, or while
    // `closeAlert` is running, so only an answer from the user dismisses the prompt.
    const auto dismissed = [self, model] {
        if (self && !self->m_closingAlert && model)
            model->dismissDeletionPrompt();
    };
    m_alert = openConfirmation(window(), QStringLiteral("Permanently delete your Cantomelle account?"),
        QStringLiteral("Your Cantomelle account will be deleted. Your local library will remain. This cannot be undone."),
        QStringLiteral("Delete account"),
        [dismissed, model, presented] {
            // The prompt is dismissed before the deletion starts, so a refresh in between finds
            // none and does not open the alert again.
            dismissed();
            startAccountTask(model, [presented](AccountModel& account) { return account.confirmAccountDeletion(presented); });
        },
        QStringLiteral("Cancel"), dismissed);
    m_alert->setObjectName(QStringLiteral("account.deleteAlert"));
}

// Closes the alert without treating it as an answer. The flag is set around `close`, since closing
// can run the dismissal callback at once.
void AccountView::closeAlert()
{
    if (!m_alert)
        return;
    m_closingAlert = true;
    // The member is cleared before `close`, so code that runs during the closing already sees no
    // open alert; the local pointer keeps the box reachable.
    QPointer<QMessageBox> alert = std::exchange(m_alert, nullptr);
    alert->close();
    m_closingAlert = false;
}

void AccountView::applicationStateChanged(Qt::ApplicationState state)
{
    // `std::exchange` stores the new state and returns the old one, so a repeated notification
    // stops here. Inactive then active while signed in checks the connection once; a second active
    // in a row does nothing.
    if (std::exchange(m_applicationState, state) == state)
        return;
    if (state == Qt::ApplicationActive && m_model.state().kind() == AccountState::Kind::signedIn)
        start([](AccountModel& model) { return model.checkConnection(true); });
}

// Each show event starts a restore, including a return to the page after it was hidden, so
// `restoreSession` is called more than once over the view's life.
void AccountView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto restoring = [model = QPointer<AccountModel>(&m_model)] { return restoreOnce(model); };
    m_restore = spawn(std::move(restoring));
}

void AccountView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_restore.cancel();
}

// Setting the palette in `applyBackground` sends another PaletteChange back here. That nested call
// finds the background already right and returns, which ends the recursion.
void AccountView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    applyBackground();
    // A palette change can arrive before `buildStatus` has created the labels.
    if (m_status)
        refreshStatus();
}

// Picks black behind light text and white behind dark text: white text has lightness 255, above
// 127, and gives black; black text has 0 and gives white.
void AccountView::applyBackground()
{
    // The text colour tells the appearance: the window colour is the one this page sets.
    const QColor background = palette().color(QPalette::WindowText).lightness() > 127 ? Qt::black : Qt::white;
    setAutoFillBackground(true);
    // Besides saving work, this early return is what stops `setPalette` and `changeEvent` from
    // calling each other without end.
    if (palette().color(QPalette::Window) == background)
        return;
    QPalette shaded = palette();
    shaded.setColor(QPalette::Window, background);
    setPalette(shaded);
}

} // namespace cantomelle
