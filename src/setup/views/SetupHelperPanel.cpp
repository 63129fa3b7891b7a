#include "setup/views/SetupHelperPanel.h"

#include "setup/AppDisplayName.h"
#include "setup/SetupHelperPlacement.h"
#include "setup/views/SetupHelperContent.h"
#include "ui/X11WindowStates.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace cantomelle {

namespace {

std::vector<SetupHelperScreen> desktopScreens()
{
    std::vector<SetupHelperScreen> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back({ primary->geometry(), primary->availableGeometry() });
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back({ screen->geometry(), screen->availableGeometry() });
    }
    return screens;
}

} // namespace

SetupHelperPanel::SetupHelperPanel(std::function<bool()> accessibilityRunning, WindowFrame settingsWindow, QObject* parent)
    : QObject(parent), m_accessibilityRunning(std::move(accessibilityRunning)), m_settingsWindow(std::move(settingsWindow))
{
}

SetupHelperPanel::~SetupHelperPanel() = default;

QWidget* SetupHelperPanel::window() const
{
    return m_panel.get();
}

void SetupHelperPanel::show()
{
    if (!m_panel) {
        // A utility window with the manager's frame and only a close button.
        m_panel = std::make_unique<QWidget>(nullptr,
            Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                | Qt::WindowCloseButtonHint);
        m_panel->setObjectName(QStringLiteral("cantomelle.setup-helper"));
        m_panel->setWindowTitle(appDisplayName());
        m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(m_panel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_content = new SetupHelperContent(m_panel.get());
        layout->addWidget(m_content);
    }
    m_content->setAccessibilityRunning(!m_accessibilityRunning || m_accessibilityRunning());
    // Sized to the content before it is placed, not when it is first painted.
    m_panel->ensurePolished();
    m_panel->layout()->activate();
    m_panel->setFixedSize(m_panel->sizeHint());
    place();
    if (!m_panel->isVisible()) {
        markForEveryDesktop(*m_panel);
        m_panel->show();
    }
    m_panel->raise();
    m_placeTask = spawn([helper = QPointer<SetupHelperPanel>(this)](CancelToken token) {
        return follow(helper, std::move(token));
    });
}

QCoro::Task<void> SetupHelperPanel::follow(QPointer<SetupHelperPanel> helper, CancelToken token)
{
    try {
        for (int round = 0; round < placements; ++round) {
            co_await clock().sleepFor(placementInterval, token);
            if (helper)
                helper->place();
        }
    } catch (const Cancelled&) {
        // Hidden, shown again or gone: nothing more to place.
    }
}

void SetupHelperPanel::place()
{
    if (!m_panel)
        return;
    const std::optional<QPointF> origin = setupHelperOrigin(
        QSizeF(m_panel->frameGeometry().size()), desktopScreens(), m_settingsWindow ? m_settingsWindow() : std::nullopt);
    if (origin)
        m_panel->move(origin->toPoint());
}

void SetupHelperPanel::hide()
{
    m_placeTask.reset();
    if (m_panel)
        m_panel->hide();
}

} // namespace cantomelle
