/*
 * Builds one window whose rows mirror the recorder and whose buttons act on it. The buttons change
 * no label themselves: they call the recorder, whose changed signal runs refresh(), and that
 * rewrites the rows from the recorder's state. The tray menu and further sections are put in from
 * outside. For the first appearance, showEvent() installs a filter on the native window, and
 * eventFilter() turns its first exposure into firstExposed().
 */
#include "app/StatusWindow.h"

#include "app/TrayIcons.h"
#include "app/TrayMenuModel.h"
#include "dictation/Recorder.h"
#include "platform/Clipboard.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace cantomelle {

namespace {

const QString recoveryCaption = QStringLiteral("Last result · available to copy");
const QString copyResultTitle = QStringLiteral("Copy result");

} // namespace

QSize StatusWindow::defaultSize(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--review-compact")) ? QSize(680, 460) : QSize(1200, 800);
}

StatusWindow::StatusWindow(Recorder& recorder, Clipboard& clipboard, QSize size, QWidget* parent)
    : QMainWindow(parent), m_recorder(recorder), m_clipboard(clipboard)
{
    setObjectName(identifier);
    setWindowTitle(QStringLiteral("Cantomelle"));
    setWindowIcon(TrayIcons::idle());
    setMinimumSize(minimumWindowSize);
    // Each side is raised on its own: 600 × 900 becomes 680 × 900.
    resize(size.expandedTo(minimumWindowSize));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(48, 40, 48, 40);
    layout->setSpacing(16);

    auto* heading = new QLabel(QStringLiteral("Cantomelle"), central);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.8);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    m_toggle = new QPushButton(central);
    m_toggle->setObjectName(QStringLiteral("toggle"));
    m_toggle->setDefault(true);
    connect(m_toggle, &QPushButton::clicked, this, [this] { m_recorder.toggle(); });
    buttons->addWidget(m_toggle);
    m_cancel = new QPushButton(TrayMenuTexts::cancel, central);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_recorder.cancel(TrayMenuTexts::cancelledReason); });
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_recovery = new QWidget(central);
    auto* recoveryLayout = new QVBoxLayout(m_recovery);
    recoveryLayout->setContentsMargins(0, 16, 0, 0);
    auto* caption = new QLabel(recoveryCaption, m_recovery);
    recoveryLayout->addWidget(caption);
    m_recoveryText = new QLabel(m_recovery);
    m_recoveryText->setWordWrap(true);
    // Dictated text that looks like markup has to show as it is; by default the label would guess
    // and might render it.
    m_recoveryText->setTextFormat(Qt::PlainText);
    m_recoveryText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recoveryLayout->addWidget(m_recoveryText);
    auto* copy = new QPushButton(copyResultTitle, m_recovery);
    copy->setObjectName(QStringLiteral("copy-recovery-result"));
    copy->setAccessibleName(copyResultTitle);
    connect(copy, &QPushButton::clicked, this, &StatusWindow::copyResult);
    recoveryLayout->addWidget(copy, 0, Qt::AlignLeft);
    layout->addWidget(m_recovery);
    // Empty for now and placed above the stretch, so that sections added later sit below the
    // recovery row and spare height stays at the bottom.
    m_sections = new QVBoxLayout;
    layout->addLayout(m_sections);

    layout->addStretch();
    setCentralWidget(central);

    connect(&m_recorder, &Recorder::changed, this, &StatusWindow::refresh);
    // The signal tells only of later changes; this call fills the empty labels and hides what does
    // not apply yet.
    refresh();
}

void StatusWindow::carryMenu(QMenu* menu)
{
    // Clearing takes out the former menu's entry, so a second call leaves no duplicate; null ends
    // with an empty, hidden bar.
    menuBar()->clear();
    if (menu)
        menuBar()->addMenu(menu);
    menuBar()->setVisible(menu != nullptr);
}

void StatusWindow::addSection(QWidget* section)
{
    section->setParent(centralWidget());
    m_sections->addWidget(section);
}

void StatusWindow::refresh()
{
    m_status->setText(m_recorder.state());
    m_toggle->setText(m_recorder.recording() ? TrayMenuTexts::stopDictation : TrayMenuTexts::startDictation);
    // At rest only Start shows; while recording, Stop and Cancel; while busy the toggle is
    // disabled and Cancel stays within reach.
    m_toggle->setEnabled(!m_recorder.busy());
    m_cancel->setVisible(m_recorder.recording() || m_recorder.busy());
    const std::optional<QString>& recovery = m_recorder.recoveryText();
    // An empty string still counts as a result and shows the row; only an absent one hides it.
    m_recovery->setVisible(recovery.has_value());
    m_recoveryText->setText(recovery.value_or(QString()));
}

void StatusWindow::copyResult()
{
    // The clipboard step is passed in, so the recorder supplies the text and gets back what
    // setText() returned.
    m_recorder.copyRecoveryText([this](const QString& text) {
        m_clipboard.clearContents();
        return m_clipboard.setText(text);
    });
}

void StatusWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window that is hidden and shown again stops here, so appeared() goes out a single time.
    if (std::exchange(m_appeared, true))
        return;
    // The native window exists by the time of a show event, which is not so in the constructor.
    windowHandle()->installEventFilter(this);
    Q_EMIT appeared();
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // Queued, so that the window has painted what it shows first.
        QMetaObject::invokeMethod(this, &StatusWindow::firstExposed, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void StatusWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the event, so directly connected receivers run while
    // the window is still open.
    Q_EMIT closing();
    QMainWindow::closeEvent(event);
}

} // namespace cantomelle
