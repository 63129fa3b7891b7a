/*
 * Shows the double-tap settings and keeps them in step with the stored defaults, the running
 * shortcut and the desktop's own use of the keys. The pickers only write to the defaults; the
 * change signal then leads to refreshConflicts() or refresh(), which read the values back, so the
 * defaults decide what is shown. refreshConflicts() reads the environment and rebuilds the
 * conflict rows, then calls refresh(), which sets texts and visibility from those kept results
 * without reading the environment again.
 */
#include "input/shortcuts/DoubleTapSettings.h"

#include "ui/SegmentedPicker.h"
#include "input/shortcuts/ShortcutSettingsColors.h"
#include "runtime/UserDefaults.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace cantomelle {

namespace {

// Seconds from 1970 to 2001, the start of stored dates.
constexpr qint64 referenceDateOffset = 978307200;

// The keys the picker offers here, in its order; the Globe key never reaches this desktop.
constexpr DoubleTapKey pickerKeys[] = { DoubleTapKey::off, DoubleTapKey::control };

// Adding `field` to the layout makes it a child of the row, whatever parent it was built with, so
// it is hidden and deleted along with the row.
QWidget* labelledRow(const QString& label, QWidget* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(label, StudioFont::sized(13), row));
    layout->addStretch();
    layout->addWidget(field);
    return row;
}

QLabel* calloutLabel(QWidget* parent)
{
    auto* label = plainLabel(QString(), StudioFont::sized(StudioFont::callout), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

} // namespace

QString doubleTapStatusText(DoubleTapShortcut::Availability availability, DoubleTapKey key)
{
    const QString name = doubleTapKeyName(key);
    switch (availability) {
    case DoubleTapShortcut::Availability::disabled:
        return QStringLiteral("Double-tap is off.");
    case DoubleTapShortcut::Availability::monitorUnavailable:
        return QStringLiteral("Cantomelle couldn’t listen for the %1 key. Use the tray icon to record.").arg(name);
    case DoubleTapShortcut::Availability::monitoring:
        // arg() replaces every %1, so one call fills both places.
        return QStringLiteral("Double-tap %1 to start. Tap %1 once to stop and insert.").arg(name);
    }
    return {};
}

// An empty `recommended` means that no key can be offered as free of conflicts, and gives the
// sentence about Control.
QString doubleTapRecommendationText(std::optional<DoubleTapKey> recommended)
{
    if (recommended)
        return QStringLiteral("Best key on this computer: %1. Nothing else uses it here.").arg(doubleTapKeyName(*recommended));
    return QStringLiteral(
        "On this computer your desktop also reacts to Control. Pick it anyway, then follow the fix shown under it.");
}

QString lastDoubleTapText(double date, std::optional<double> startDelay)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::llround((date + referenceDateOffset) * 1000.0)));
    QString text = QStringLiteral("Last double-tap: ") + QLocale().toString(time.time(), QLocale::ShortFormat);
    if (startDelay)
        text += QStringLiteral(" · listening %1 s after your tap").arg(*startDelay, 0, 'f', 2);
    return text;
}

DoubleTapSettings::DoubleTapSettings(DoubleTapShortcut& shortcut, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), m_shortcut(&shortcut), m_defaults(defaults)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    m_keyPicker = new SegmentedPicker({ QStringLiteral("Off"), QStringLiteral("Control") }, this);
    m_keyPicker->setObjectName(QStringLiteral("settings.doubleTapKey"));
    // The index goes straight into pickerKeys, so the labels above must match that array in order
    // and number.
    m_keyPicker->onPick = [this](int index) {
        m_defaults.setString(DoubleTapShortcut::keyDefaultsKey, rawValue(pickerKeys[index]));
    };
    rows->addWidget(labelledRow(QStringLiteral("Double-tap to dictate"), m_keyPicker, this));
    m_recommendation = calloutLabel(this);
    rows->addWidget(m_recommendation);
    m_limit = calloutLabel(this);
    m_limit->setHidden(true);
    rows->addWidget(m_limit);

    // What follows is built inside m_details, so that one call in refresh() hides it all when
    // double-tap is off or the session limits it.
    m_details = new QWidget(this);
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    m_speedPicker = new SegmentedPicker(
        { QStringLiteral("Quick"), QStringLiteral("Normal"), QStringLiteral("Relaxed") }, m_details);
    // As with the keys, the three labels must stay in the order of `speeds`.
    m_speedPicker->onPick = [this](int index) { m_defaults.setReal(DoubleTapShortcut::windowDefaultsKey, speeds[index]); };
    details->addWidget(labelledRow(QStringLiteral("Tap speed"), m_speedPicker, m_details));
    m_status = calloutLabel(m_details);
    details->addWidget(m_status);
    m_conflictRows = new QVBoxLayout;
    details->addLayout(m_conflictRows);
    m_checkAgain = new QPushButton(QStringLiteral("Check again"), m_details);
    details->addWidget(m_checkAgain, 0, Qt::AlignLeft);
    m_lastActivation = plainLabel(QString(), StudioFont::sized(StudioFont::caption), m_details);
    setTextColor(m_lastActivation, studioSecondaryText());
    details->addWidget(m_lastActivation);
    rows->addWidget(m_details);

    connect(m_checkAgain, &QPushButton::clicked, this, &DoubleTapSettings::refreshConflicts);
    connect(&shortcut, &DoubleTapShortcut::changed, this, &DoubleTapSettings::refresh);
    // A different key can have different conflicts, so they are looked up again. The tap speed has
    // no bearing on them and needs only a refresh.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == DoubleTapShortcut::keyDefaultsKey)
            refreshConflicts();
        else if (key == DoubleTapShortcut::windowDefaultsKey)
            refresh();
    });
    // A fix made in the desktop's settings shows on return.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Skipped while the page is hidden, since showEvent() checks again once it appears.
        if (state == Qt::ApplicationActive && isVisible())
            refreshConflicts();
    });
    // The environment has not been read at this point, so no recommendation shows until
    // refreshConflicts() has run.
    refresh();
}

// A sentence here hides the recommendation and the details and takes the place of the status; an
// empty one brings them back as the chosen key allows.
void DoubleTapSettings::setSessionLimit(const QString& sentence)
{
    m_sessionLimit = sentence;
    m_limit->setText(sentence);
    refresh();
}

// Parsed from the defaults on each call and not cached, so it cannot lag behind a change made
// elsewhere.
DoubleTapKey DoubleTapSettings::key() const
{
    return DoubleTapShortcut::keyFromDefaults(m_defaults.string(DoubleTapShortcut::keyDefaultsKey).value);
}

// The tap window falls back to defaultWindow when the defaults give no value.
double DoubleTapSettings::window() const
{
    return m_defaults.real(DoubleTapShortcut::windowDefaultsKey).valueOr(DoubleTapShortcut::defaultWindow);
}

void DoubleTapSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The desktop's settings may have changed while the page was hidden, so each show checks
    // again.
    refreshConflicts();
}

void DoubleTapSettings::refreshConflicts()
{
    m_environment = ShortcutConflicts::readEnvironment();
    // The notes depend on the environment just read as well as on the key, so the order of these
    // two lines matters.
    m_conflicts = ShortcutConflicts::notes(key(), *m_environment);
    buildConflicts();
    refresh();
}

void DoubleTapSettings::buildConflicts()
{
    // takeAt() only detaches the layout item. The widget would stay a visible child of m_details,
    // so both are deleted. Deleting at once is possible because the "Check again" button that can
    // lead here lies outside these rows.
    while (QLayoutItem* item = m_conflictRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ShortcutConflicts::Note& note : m_conflicts) {
        auto* entry = new QWidget(m_details);
        auto* layout = new QVBoxLayout(entry);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* problemRow = new QHBoxLayout;
        auto* sign = new QLabel(entry);
        sign->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 14, settingsWarningOrange()));
        problemRow->addWidget(sign);
        // The stretch gives the text all the width left beside the sign.
        problemRow->addWidget(plainLabel(note.problem, StudioFont::sized(13), entry), 1);
        layout->addLayout(problemRow);
        QLabel* fix = calloutLabel(entry);
        fix->setText(note.fix);
        fix->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(fix);
        // Lets a screen reader announce the problem and its fix together.
        entry->setAccessibleName(note.problem + QLatin1Char(' ') + note.fix);
        m_conflictRows->addWidget(entry);
    }
}

// Can be called at any time and as often as needed: it derives everything from the defaults, the
// kept conflicts and the shortcut. It does not write to the defaults, so it cannot set off another
// change.
void DoubleTapSettings::refresh()
{
    const DoubleTapKey current = key();
    // Stays empty for a key the picker does not offer: with globe as the current key no index is
    // passed on.
    std::optional<int> keyIndex;
    for (int i = 0; i < int(std::size(pickerKeys)); ++i) {
        if (pickerKeys[i] == current)
            keyIndex = i;
    }
    m_keyPicker->select(keyIndex);
    std::optional<int> speedIndex;
    for (int i = 0; i < int(std::size(speeds)); ++i) {
        // Compared with a small tolerance, as a stored real may not come back bit for bit. A
        // window that matches none of the speeds leaves the index empty.
        if (std::abs(speeds[i] - window()) < 1e-9)
            speedIndex = i;
    }
    m_speedPicker->select(speedIndex);

    m_limit->setHidden(m_sessionLimit.isEmpty());
    const bool limited = !m_sessionLimit.isEmpty();
    // Advice is given only when it helps: while no key is chosen, or when the chosen one has
    // conflicts. It also needs the environment, which is read later than the constructor's first
    // refresh.
    const bool recommend
        = !limited && m_environment && (current == DoubleTapKey::off || !m_conflicts.isEmpty());
    m_recommendation->setText(
        recommend ? doubleTapRecommendationText(ShortcutConflicts::recommendedKey(*m_environment)) : QString());
    m_recommendation->setHidden(!recommend);

    m_details->setHidden(limited || current == DoubleTapKey::off);
    // What comes before needs only the defaults and kept results; the rest asks the shortcut
    // itself.
    if (!m_shortcut)
        return;
    const auto availability = m_shortcut->availability();
    m_status->setText(doubleTapStatusText(availability, current));
    setTextColor(m_status,
        availability == DoubleTapShortcut::Availability::monitoring ? studioSecondaryText() : settingsProblemRed());
    // With no conflicts listed there is nothing to check again.
    m_checkAgain->setHidden(m_conflicts.isEmpty());
    const auto last = m_shortcut->lastActivation();
    // The start delay is optional too, and lastDoubleTapText() leaves that part out when it is
    // missing.
    m_lastActivation->setText(last ? lastDoubleTapText(*last, m_shortcut->lastStartDelay()) : QString());
    m_lastActivation->setHidden(!last);
}

// Goes by the label's own hidden flag, which refresh() sets, so it answers the same before the
// window is on screen. The getters below work likewise.
QString DoubleTapSettings::recommendationText() const
{
    return m_recommendation->isHidden() ? QString() : m_recommendation->text();
}

// The session limit goes first because the details are hidden while it applies, which would
// otherwise give an empty text.
QString DoubleTapSettings::statusText() const
{
    if (!m_sessionLimit.isEmpty())
        return m_sessionLimit;
    return m_details->isHidden() ? QString() : m_status->text();
}

QString DoubleTapSettings::lastActivationText() const
{
    return m_lastActivation->isHidden() ? QString() : m_lastActivation->text();
}

bool DoubleTapSettings::detailsShown() const
{
    return !m_details->isHidden();
}

} // namespace cantomelle
