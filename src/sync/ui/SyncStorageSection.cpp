/*
 * Shows how much the account stores and lets the user ask for a check. The button starts
 * `checkStorage` on the model, the model's `changed` signal leads to `refresh`, and `refresh`
 * replaces the one widget that stands for the current state. Hiding the section or destroying it
 * resets the check in the model, and changes that arrive while it is hidden are skipped until it
 * shows again. `m_outOfSight` carries that pause between the hide, show and refresh steps.
 */
#include "sync/ui/SyncStorageSection.h"

#include "runtime/ReferenceDate.h"
#include "runtime/TaskHandle.h"
#include "sync/client/SyncModel.h"
#include "sync/ui/SyncUsageRow.h"
#include "ui/HairlineDivider.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

namespace cantomelle {

namespace {

constexpr int kSpacing = 16;
constexpr int kPadding = 8;
constexpr int kHeaderSpacing = 12;
constexpr int kArtwork = 30;
constexpr int kResultSpacing = 14;
constexpr int kSymbol = 16;
constexpr int kButtonHeight = 44;

using Kind = SyncStorageState::Kind;

QLabel* secondaryLabel(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

// A symbol and its text; the symbol is silent, the text says it.
QWidget* symbolLabel(const QString& symbol, const QString& text, const QString& identifier, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(identifier);
    row->setAccessibleName(text);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QLabel(row);
    mark->setPixmap(Symbols::pixmap(symbol, kSymbol, row->palette().color(QPalette::WindowText),
        parent ? parent->devicePixelRatioF() : 1.0));
    mark->setFixedSize(kSymbol, kSymbol);
    mark->setAccessibleName(QString());
    mark->setProperty("symbol", symbol);
    line->addWidget(mark, 0, Qt::AlignTop);
    QLabel* words = plainLabel(text, StudioFont::sized(StudioFont::body), row);
    words->setObjectName(QStringLiteral("text"));
    line->addWidget(words, 1);
    return row;
}

// The two account failures ask the user to reconnect; every other failure shares the general
// wording.
QString errorText(SyncModelFailure failure)
{
    if (failure == SyncModelFailure::accountUnavailable || failure == SyncModelFailure::notAuthorized)
        return QStringLiteral("Reconnect your account, then check storage again.");
    return QStringLiteral("Storage couldn’t be checked. Try again when you’re connected.");
}

// Runs one check as a detached task. The guarded pointer is passed by value, so the coroutine
// holds its own copy and can find the model already gone when it starts. Nothing uses the model
// after the await.
QCoro::Task<void> checkOn(QPointer<SyncModel> model)
{
    if (!model)
        co_return;
    QCoro::Task<void> checking = model->checkStorage();
    co_await std::move(checking);
}

} // namespace

SyncStorageSection::SyncStorageSection(SyncModel& model, QWidget* parent) : QWidget(parent), m_model(&model)
{
    setObjectName(QStringLiteral("sync.storage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, kPadding, 0, kPadding);
    m_column->setSpacing(kSpacing);
    m_column->addWidget(buildHeader());
    m_column->addWidget(secondaryLabel(
        QStringLiteral("See the content saved to your Cantomelle account. Checking does not turn sync on."),
        StudioFont::body, this));
    m_check = new QPushButton(this);
    m_check->setObjectName(QStringLiteral("sync.storage.check"));
    m_check->setIcon(Symbols::icon(QStringLiteral("arrow.clockwise"), kSymbol, palette().color(QPalette::ButtonText)));
    m_check->setMinimumHeight(kButtonHeight);
    m_column->addWidget(m_check, 0, Qt::AlignLeft);
    // The stretch at the end keeps the content at the top when the section is given more height
    // than it needs.
    m_column->addStretch(1);
    // The closure holds the guarded model and not `this`, so a check that is still running does
    // not depend on the section being alive.
    connect(m_check, &QPushButton::clicked, this, [model = m_model] {
        auto check = [model] { return checkOn(model); };
        spawnDetached(std::move(check));
    });
    connect(&model, &SyncModel::changed, this, &SyncStorageSection::refresh);
    // The first call has no state widget to replace, so it inserts one and gives the button its
    // text.
    refresh();
}

SyncStorageSection::~SyncStorageSection()
{
    if (!m_model)
        return;
    // Disconnecting comes before the reset: a `changed` sent by the reset would otherwise call
    // `refresh` and build widgets in a section that is being destroyed.
    disconnect(m_model, nullptr, this, nullptr);
    m_model->resetStorageCheck();
}

// Clears the flag and catches up in one step. A show that follows no recorded hide, such as the
// first one or a restored window, does not rebuild.
void SyncStorageSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_outOfSight, false))
        refresh();
}

// Spontaneous hides come from the window system and leave the check as it is. Any other hide drops
// it, so the section starts from the model's reset state when it returns.
void SyncStorageSection::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window still shows the section when it comes back.
    if (event->spontaneous() || !m_model)
        return;
    // Its window may be going: nothing is built until the section shows again.
    m_outOfSight = true;
    // The flag is already set here, so a `changed` sent by the reset finds `refresh` switched off.
    m_model->resetStorageCheck();
}

QWidget* SyncStorageSection::buildHeader()
{
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kHeaderSpacing);
    auto* artwork = new QLabel(header);
    artwork->setObjectName(QStringLiteral("sync.storage.artwork"));
    artwork->setPixmap(QIcon(QStringLiteral(":/ui/NavAccountBlue.svg")).pixmap(kArtwork, kArtwork));
    artwork->setFixedSize(kArtwork, kArtwork);
    // The pixmap is scaled to the fixed label size, whatever size the icon delivered.
    artwork->setScaledContents(true);
    artwork->setAccessibleName(QString());
    line->addWidget(artwork, 0, Qt::AlignVCenter);
    QLabel* title = plainLabel(
        QStringLiteral("Account storage"), StudioFont::sized(StudioFont::title2, QFont::DemiBold), header);
    title->setObjectName(QStringLiteral("sync.storage.title"));
    line->addWidget(title, 1, Qt::AlignVCenter);
    return header;
}

// Builds the new state widget before removing the old one, so the swap keeps its place in the
// column. Pointers to widgets inside the state area do not survive a call.
void SyncStorageSection::refresh()
{
    if (!m_model || m_outOfSight)
        return;
    QWidget* next = buildStateArea();
    if (m_state) {
        // `replaceWidget` hands back the layout item of the old widget, which the caller must
        // delete. The old widget is still a child of the section and is deleted separately.
        delete m_column->replaceWidget(m_state, next);
        delete m_state;
    } else {
        // Index 2 lies after the header (0) and the explanation (1), and so above the button.
        // Adding a widget before them means changing this number.
        m_column->insertWidget(2, next);
    }
    m_state = next;
    const bool checking = m_model->storageState().kind == Kind::checking;
    m_check->setText(checking ? QStringLiteral("Checking…") : QStringLiteral("Check storage"));
    // Disabled during a check so that a second one cannot be started from here, and without a
    // client, when the state area asks the user to sign in.
    m_check->setEnabled(m_model->hasClient() && !checking);
}

// Returns a new child widget for the current kind; `refresh` places it and deletes it later.
// `failure` is read only for the failed kind, and the usage figures only for the ready one.
QWidget* SyncStorageSection::buildStateArea()
{
    const SyncStorageState& state = m_model->storageState();
    switch (state.kind) {
    case Kind::unchecked: {
        // The unchecked state has two wordings, since without a client the button below is
        // disabled and signing in comes first.
        QLabel* label = secondaryLabel(m_model->hasClient() ? QStringLiteral("Storage hasn’t been checked.")
                                                            : QStringLiteral("Sign in to check your account storage."),
            StudioFont::body, this);
        label->setObjectName(QStringLiteral("sync.storage.unchecked"));
        return label;
    }
    case Kind::checking:
        return symbolLabel(QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Checking account storage…"),
            QStringLiteral("sync.storage.checking"), this);
    case Kind::failed:
        return symbolLabel(QStringLiteral("exclamationmark.circle"), errorText(state.failure),
            QStringLiteral("sync.storage.error"), this);
    case Kind::ready:
        break;
    }
    return buildResult();
}

// Reached only for the ready kind. Active and deleted content get a row each, with the byte count
// passed before the record count in both.
QWidget* SyncStorageSection::buildResult()
{
    const SyncStorageState& state = m_model->storageState();
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("sync.storage.result"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kResultSpacing);
    auto* active = new SyncUsageRow(
        QStringLiteral("Synced content"), state.usage.activeValueBytes, state.usage.activeRecords, block);
    active->setObjectName(QStringLiteral("sync.storage.active"));
    column->addWidget(active);
    column->addWidget(new HairlineDivider(block));
    auto* deleted = new SyncUsageRow(
        QStringLiteral("Deleted content"), state.usage.deletedValueBytes, state.usage.deletedRecords, block);
    deleted->setObjectName(QStringLiteral("sync.storage.deleted"));
    column->addWidget(deleted);
    column->addWidget(secondaryLabel(QStringLiteral("Text and saved fields only. Device copies and backups aren’t "
                                                    "included. Deleted items may no longer be recoverable."),
        StudioFont::footnote, block));
    // The time comes from the stored state and not from the clock, so rebuilding the block later
    // still shows when the check was made.
    QLabel* checked = secondaryLabel(
        QStringLiteral("Checked ") + ReferenceDate::format(state.checkedAt, QStringLiteral("yMMMdjmm")),
        StudioFont::footnote, block);
    checked->setObjectName(QStringLiteral("sync.storage.checkedAt"));
    column->addWidget(checked);
    return block;
}

} // namespace cantomelle
