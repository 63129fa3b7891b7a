/*
 * Builds the row for one sync scope and repaints its lower line each time new state is passed in.
 * The constructor lays out the icon, title and description, which depend on the scope alone, and
 * then calls `showState` so that the lower line is filled before a caller has given any state.
 * `showState` sets the status words, the symbol, the button and `m_pausing` together, and a click
 * sends `m_pausing` back with the scope. The row holds no link to the model, so it keeps showing
 * the last state it was given.
 */
#include "sync/ui/SyncScopeRow.h"

#include "sync/ui/SyncScreenLook.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kLineSpacing = 12;
constexpr int kTextSpacing = 6;
constexpr int kStatusSymbol = 14;
constexpr int kLeastGap = 12;

// The fixed wording of one scope. `spokenName` is the tail of the button's accessible name: "Pause
// " and "history sync" are read as "Pause history sync", which tells apart rows whose buttons all
// say "Pause".
struct ScopeTexts {
    // A picture of the app's own, or else a symbol in the accent.
    QString image;
    QString symbol;
    QString title;
    QString description;
    QString spokenName;
};

// Fills exactly one of `image` and `symbol`, which is how the constructor chooses what to draw.
// `preferences` breaks out to the return below the switch, so the function returns a value on
// every path.
ScopeTexts textsOf(SyncScope scope)
{
    switch (scope) {
    case SyncScope::library:
        return { QStringLiteral(":/ui/NavStyleBlue.svg"), QString(), QStringLiteral("Dictionary, snippets & style"),
            QStringLiteral("Your words and replacements, learned spellings, snippets and writing style."),
            QStringLiteral("library sync") };
    case SyncScope::history:
        return { QStringLiteral(":/ui/NavHomeBlue.svg"), QString(), QStringLiteral("Dictation history"),
            QStringLiteral("Your dictations, including the history already on this device. Imported archives stay "
                           "local unless you choose them."),
            QStringLiteral("history sync") };
    case SyncScope::preferences:
        break;
    }
    return { QString(), QStringLiteral("face.smiling"), QStringLiteral("Recent emoji"),
        QStringLiteral("The emoji you use on the Cantomelle keyboard and the skin tones you picked. Also used for "
                       "Social posts when Social emojis is on."),
        QStringLiteral("emoji sync") };
}

} // namespace

SyncScopeRow::SyncScopeRow(SyncScope scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    const ScopeTexts texts = textsOf(scope);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kLineSpacing);

    auto* top = new QHBoxLayout;
    top->setSpacing(kLineSpacing);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(iconSize, iconSize);
    // The picture has no words of its own; the title beside it carries the accessible text.
    icon->setAccessibleName(QString());
    const qreal ratio = devicePixelRatioF();
    // Library and history name an image. Preferences leaves it empty and takes the symbol branch,
    // drawn in the accent colour.
    if (!texts.image.isEmpty()) {
        QPixmap picture = QIcon(texts.image).pixmap(QSize(iconSize, iconSize), ratio);
        icon->setPixmap(picture);
        // A pixmap does not remember its source, so the name is kept as a property on the label,
        // as `symbol` is in the other branch.
        icon->setProperty("image", texts.image);
    } else {
        icon->setPixmap(Symbols::pixmap(texts.symbol, iconSize, studioAccent(), ratio));
        icon->setProperty("symbol", texts.symbol);
    }
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(kTextSpacing);
    QLabel* title = SyncScreenLook::text(texts.title, StudioFont::sized(StudioFont::title3, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAccessibleName(texts.title);
    QLabel* description = SyncScreenLook::text(texts.description, StudioFont::sized(StudioFont::body), this, true);
    description->setObjectName(QStringLiteral("description"));
    words->addWidget(title);
    words->addWidget(description);
    // The stretch gives the words all the width that the fixed-size icon leaves.
    top->addLayout(words, 1);
    lines->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    m_statusMark = new QLabel(this);
    m_statusMark->setFixedSize(kStatusSymbol, kStatusSymbol);
    m_statusMark->setAccessibleName(QString());
    bottom->addWidget(m_statusMark, 0, Qt::AlignVCenter);
    bottom->addSpacing(kTextSpacing);
    m_status = SyncScreenLook::text(QString(), StudioFont::sized(StudioFont::subheadline), this);
    m_status->setObjectName(QStringLiteral("status"));
    // The status shares its line with the button, so wrapping, which the label helper turns on, is
    // switched off here.
    m_status->setWordWrap(false);
    bottom->addWidget(m_status, 0, Qt::AlignVCenter);
    // The fixed gap holds at least 12 between status and button; the stretch after it takes the
    // rest and pushes the button to the trailing edge.
    bottom->addSpacing(kLeastGap);
    bottom->addStretch(1);
    m_button = SyncScreenLook::button(QString(), QStringLiteral("sync.scope.") + rawValue(scope), this);
    bottom->addWidget(m_button, 0, Qt::AlignVCenter);
    lines->addLayout(bottom);

    // `m_pausing` is read when the click happens, not when the connection is made, so the signal
    // agrees with the label last shown.
    connect(m_button, &QPushButton::clicked, this, [this] { Q_EMIT tapped(m_scope, m_pausing); });
    showState(false, false, false, false);
}

// Rewrites the whole lower line from its arguments, keeping nothing from the call before except
// the cached symbol and ink. Label, spoken prefix and `m_pausing` must change together, since the
// listener acts on the flag and not on the words.
void SyncScopeRow::showState(bool enabled, bool unconfirmed, bool hasClient, bool loading)
{
    // A pause that was not confirmed counts as pausing even when the scope is off: enabled false
    // with unconfirmed true shows "Retry pause" and reports a tap with `pausing` true.
    m_pausing = enabled || unconfirmed;
    QString status;
    QString symbol;
    QString label;
    QString prefix;
    if (unconfirmed) {
        status = QStringLiteral("Pause not confirmed");
        symbol = QStringLiteral("exclamationmark.circle");
        label = QStringLiteral("Retry pause");
        prefix = QStringLiteral("Retry pause for ");
    } else if (enabled) {
        status = QStringLiteral("On for this device");
        symbol = QStringLiteral("checkmark.circle");
        label = QStringLiteral("Pause");
        prefix = QStringLiteral("Pause ");
    } else {
        status = QStringLiteral("Off on this device");
        symbol = QStringLiteral("pause.circle");
        label = QStringLiteral("Turn on");
        prefix = QStringLiteral("Turn on ");
    }
    m_status->setText(status);
    m_status->setAccessibleName(status);
    const QColor ink = palette().color(QPalette::WindowText);
    // The pixmap is drawn again only when the symbol or the text colour differs from the last one
    // drawn. `m_symbol` starts empty, so the constructor's call draws the first one.
    if (symbol != m_symbol || ink != m_ink) {
        m_symbol = symbol;
        m_ink = ink;
        m_statusMark->setPixmap(Symbols::pixmap(symbol, kStatusSymbol, ink, devicePixelRatioF()));
        m_statusMark->setProperty("symbol", symbol);
    }
    m_button->setText(label);
    m_button->setAccessibleName(prefix + textsOf(m_scope).spokenName);
    // Loading holds back only turning on. With a client and loading true, an enabled scope can
    // still be paused, while one that is off has to wait. Without a client the button is disabled
    // in every state.
    m_button->setEnabled(hasClient && (m_pausing || !loading));
}

QString SyncScopeRow::statusText() const
{
    return m_status->text();
}

QString SyncScopeRow::statusSymbol() const
{
    return m_symbol;
}

} // namespace cantomelle
