/*
 * Tells the person how to make the desktop run the toggle command, and on GNOME can add the
 * shortcut itself. The constructor takes sentence, configuration line and offer from
 * desktopShortcutGuidance() and builds only the widgets they call for. A click runs
 * addToDesktop(), which asks, disables the button and spawns the addBinding() coroutine. Its
 * outcome comes back through showResult(), which shows the text and decides whether the button can
 * be used again.
 */
#include "input/shortcuts/DesktopShortcutSettings.h"

#include "input/shortcuts/ShortcutSettingsColors.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// The keys as the person reads them. `accelerator` is the same combination in the form given to
// the keybindings, and the sentences below spell it out too, so all of them have to change
// together.
const QString shortcutText = QStringLiteral("Ctrl+Alt+D");

// Runs a nested event loop until the box closes. Only the Add button counts as consent: Cancel,
// Escape and closing the box all return false.
bool askBeforeAdding(QWidget* parent, const QString& command)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Add a GNOME shortcut?"),
        QStringLiteral("Ctrl+Alt+D will start and stop dictation in any app. Cantomelle adds it to GNOME’s custom "
                       "shortcuts, running %1. A shortcut already there is never replaced.")
            .arg(command),
        QMessageBox::Cancel, parent);
    QPushButton* add = box.addButton(QStringLiteral("Add Shortcut"), QMessageBox::AcceptRole);
    // Return therefore confirms.
    box.setDefaultButton(add);
    box.exec();
    return box.clickedButton() == add;
}

QLabel* calloutLabel(QWidget* parent)
{
    auto* label = plainLabel(QString(), StudioFont::sized(StudioFont::callout), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace

// Only GNOME gets offersToAdd, and only sway and Hyprland a configuration line. The command goes
// in verbatim: for `app toggle` the sway line is `bindsym Ctrl+Alt+d exec app toggle`.
DesktopShortcutGuidance desktopShortcutGuidance(ShortcutOwner owner, const QString& command)
{
    switch (owner) {
    case ShortcutOwner::gnome:
        return { QStringLiteral("GNOME keeps the shortcuts in this Wayland session. Add Ctrl+Alt+D to its custom "
                                "shortcuts: it runs %1.")
                     .arg(command),
            std::nullopt, true };
    case ShortcutOwner::sway:
        return { QStringLiteral("Sway keeps the shortcuts. Add this line to your sway config (~/.config/sway/config), "
                                "then reload sway:"),
            QStringLiteral("bindsym Ctrl+Alt+d exec ") + command, false };
    case ShortcutOwner::hyprland:
        return { QStringLiteral("Hyprland keeps the shortcuts. Add this line to ~/.config/hypr/hyprland.conf:"),
            QStringLiteral("bind = CTRL ALT, D, exec, ") + command, false };
    case ShortcutOwner::kde:
        return { QStringLiteral("KDE Plasma keeps the shortcuts in this Wayland session. Set one in System Settings › "
                                "Shortcuts: add the command %1 and give it Ctrl+Alt+D.")
                     .arg(command),
            std::nullopt, false };
    // These cases are listed instead of a default label, so that a compiler can warn when a new
    // owner is not handled. Both get the general sentence below.
    case ShortcutOwner::application:
    case ShortcutOwner::otherDesktop:
        break;
    }
    return { QStringLiteral("Your desktop keeps the shortcuts in this Wayland session. In its keyboard settings, add a "
                            "shortcut that runs %1.")
                 .arg(command),
        std::nullopt, false };
}

QString desktopShortcutResultText(const DesktopKeybindings::Result& result, const QString& command)
{
    switch (result.outcome) {
    case DesktopKeybindings::Outcome::added:
        return QStringLiteral("Added. Press Ctrl+Alt+D in any app to start dictating, and again to finish.");
    case DesktopKeybindings::Outcome::alreadyAdded:
        return QStringLiteral("Ctrl+Alt+D already starts dictation here.");
    case DesktopKeybindings::Outcome::taken:
        // The two-argument form of arg() fills both markers in one pass, so a holder whose name
        // contains %2 is shown as it is and not filled in.
        return QStringLiteral("Ctrl+Alt+D is already used by “%1”, so nothing was changed. Pick other keys in "
                              "Settings › Keyboard › Keyboard Shortcuts › Custom Shortcuts, with the command %2.")
            .arg(result.holder, command);
    // Leaves the switch for the manual instructions below.
    case DesktopKeybindings::Outcome::unavailable:
        break;
    }
    return QStringLiteral("GNOME’s shortcuts can’t be changed from here. Add one in Settings › Keyboard › Keyboard "
                          "Shortcuts › Custom Shortcuts, with the command %1.")
        .arg(command);
}

// The guidance is built from m_command, since the `command` parameter has already been moved from.
// This relies on m_command being declared before m_guidance. An empty `confirm` is replaced by
// askBeforeAdding, so m_confirm can always be called.
DesktopShortcutSettings::DesktopShortcutSettings(
    ShortcutOwner owner, QString command, DesktopKeybindings* keybindings, Confirm confirm, QWidget* parent)
    : QWidget(parent), m_command(std::move(command)), m_keybindings(keybindings),
      m_confirm(confirm ? std::move(confirm) : Confirm(askBeforeAdding)),
      m_guidance(desktopShortcutGuidance(owner, m_command))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_heading = { plainLabel(QStringLiteral("Global shortcut"), StudioFont::sized(13), this),
        new QLabel(shortcutText, this) };
    m_heading.second->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row->addWidget(m_heading.first);
    row->addStretch();
    row->addWidget(m_heading.second);
    rows->addLayout(row);

    QLabel* sentence = calloutLabel(this);
    sentence->setText(m_guidance.sentence);
    // Selectable, so that the command inside the sentence can be copied.
    sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(sentence);
    if (m_guidance.configLine) {
        auto* line = new QLabel(*m_guidance.configLine, this);
        line->setObjectName(QStringLiteral("settings.desktopShortcutLine"));
        // Plain text keeps a command containing < or & from being read as markup.
        line->setTextFormat(Qt::PlainText);
        line->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(line);
    }
    // Without keybindings there is no button and m_add stays null, even on GNOME.
    if (m_guidance.offersToAdd && m_keybindings) {
        m_add = new QPushButton(QStringLiteral("Add Ctrl+Alt+D to GNOME…"), this);
        m_add->setObjectName(QStringLiteral("settings.addDesktopShortcut"));
        connect(m_add, &QPushButton::clicked, this, &DesktopShortcutSettings::addToDesktop);
        rows->addWidget(m_add, 0, Qt::AlignLeft);
    }
    m_result = calloutLabel(this);
    // Being hidden also stands for "no attempt yet", which resultText() relies on.
    m_result->setHidden(true);
    rows->addWidget(m_result);
}

void DesktopShortcutSettings::setHeadingHidden(bool hidden)
{
    m_heading.first->setHidden(hidden);
    m_heading.second->setHidden(hidden);
}

QString DesktopShortcutSettings::resultText() const
{
    return m_result->isHidden() ? QString() : m_result->text();
}

void DesktopShortcutSettings::addToDesktop()
{
    // The question comes last, so nobody is asked when the button is missing or an earlier attempt
    // is still running.
    if (!m_add || !m_keybindings || adding() || !m_confirm(this, m_command))
        return;
    m_add->setEnabled(false);
    // The row may be deleted while the coroutine waits. The lambda therefore captures copies, and
    // addBinding() is static, takes its arguments by value and reaches the row only through the
    // QPointer.
    m_adding = spawn([self = QPointer(this), keybindings = m_keybindings, command = m_command] {
        return addBinding(self, keybindings, command);
    });
}

QCoro::Task<void> DesktopShortcutSettings::addBinding(
    QPointer<DesktopShortcutSettings> self, DesktopKeybindings* keybindings, QString command)
{
    auto adding
        = keybindings->add(QString::fromLatin1(bindingName), QString::fromLatin1(accelerator), std::move(command));
    const DesktopKeybindings::Result result = co_await adding;
    // Null once the row has been destroyed; the result is then dropped.
    if (self)
        self->showResult(result);
}

// Reached only by way of addToDesktop(), which returns early without a button, so m_add is not
// null here.
void DesktopShortcutSettings::showResult(const DesktopKeybindings::Result& result)
{
    m_result->setText(desktopShortcutResultText(result, m_command));
    // A shortcut that was already there counts as success: the text stays in the quiet colour and
    // the button stays disabled. After `taken` or `unavailable` the text is red and the button can
    // be pressed again.
    const bool done = result.outcome == DesktopKeybindings::Outcome::added
        || result.outcome == DesktopKeybindings::Outcome::alreadyAdded;
    setTextColor(m_result, done ? studioSecondaryText() : settingsProblemRed());
    m_result->setHidden(false);
    m_add->setEnabled(!done);
}

} // namespace cantomelle
