/*
 * Draws the whole block from the model's state and throws it away and draws it again at each
 * `stateChanged`. Showing the section, returning to the application and pressing the enable button
 * only call the model; the layout changes when the model signals back. The model is held by
 * reference and must outlive the section.
 */
#include "notes/views/ComingUpSection.h"

#include "notes/ComingUpModel.h"
#include "notes/views/ComingUpMeetingRow.h"
#include "notes/views/ComingUpTexts.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

// `parent` must not be null, as the pixel ratio for a sharp picture is read from it. The fixed
// width keeps the text beside it in the same place whichever symbol is shown.
QLabel* symbolLabel(const QString& symbol, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(symbol, 15, studioAccent(), parent->devicePixelRatioF()));
    label->setFixedWidth(22);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QString());
    return label;
}

QLabel* mutedLabel(const QString& text, int size, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(size), parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

QPushButton* borderedButton(const QString& title, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Symbol, text, a spacer of at least 8 points, and a button.
QWidget* faceRow(const QString& symbol, QWidget* text, QPushButton* button, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(symbolLabel(symbol, row), 0, Qt::AlignVCenter);
    // `text` and `button` may arrive without a parent. From here the row owns them, so deleting
    // the row in `rebuild` deletes them as well. A null `button` gives a row without one.
    text->setParent(row);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    layout->addSpacing(8);
    if (button) {
        button->setParent(row);
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace

ComingUpSection::ComingUpSection(ComingUpModel& model, Start start, std::function<void()> openOnlineAccounts,
                                 QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_start(std::move(start)),
      m_openOnlineAccounts(std::move(openOnlineAccounts)),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("notes.coming-up"));
    setAccessibleName(QStringLiteral("Coming up"));
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(10, 8, 10, 8);
    connect(&m_model, &ComingUpModel::stateChanged, this, &ComingUpSection::rebuild);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A hidden section skips the refresh when the application becomes active, and `showEvent`
        // catches up once it is shown.
        if (state == Qt::ApplicationActive && isVisible())
            m_model.startRefresh();
    });
    // Draws the state the model already has, since `stateChanged` tells only of later changes.
    rebuild();
}

void ComingUpSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model.startRefresh();
}

void ComingUpSection::rebuild()
{
    // Empties the layout before the new face goes in. The widgets go through `deleteLater` because
    // a rebuild can start inside a click on one of them, such as the enable button, which must
    // survive until its signal returns.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // `off` and `needsAccess` share one face, so the same button serves both. With no default
    // case, compilers can warn when a new kind is not handled.
    switch (m_model.state().kind) {
    case ComingUpState::Kind::off:
    case ComingUpState::Kind::needsAccess:
        m_layout->addWidget(invitation());
        break;
    case ComingUpState::Kind::denied:
        m_layout->addWidget(accessOff());
        break;
    case ComingUpState::Kind::ready:
        addReady();
        break;
    }
}

QWidget* ComingUpSection::invitation()
{
    // Made without a parent; `faceRow` adopts it below, together with the button.
    auto* text = new QWidget;
    auto* lines = new QVBoxLayout(text);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    lines->addWidget(plainLabel(ComingUpTexts::invitationTitle, StudioFont::sized(13, QFont::DemiBold), text));
    lines->addWidget(mutedLabel(ComingUpTexts::invitationDetail, StudioFont::caption, text));
    QPushButton* enable = borderedButton(ComingUpTexts::enable, "notes.coming-up.enable", nullptr);
    connect(enable, &QPushButton::clicked, this, [this] { m_model.startEnable(); });
    return faceRow(QStringLiteral("calendar"), text, enable, this);
}

QWidget* ComingUpSection::accessOff()
{
    // Stays null when no function to open the accounts settings was given, and `faceRow` then
    // leaves the button out.
    QPushButton* open = nullptr;
    if (m_openOnlineAccounts) {
        open = borderedButton(ComingUpTexts::openOnlineAccounts, "notes.coming-up.settings", nullptr);
        connect(open, &QPushButton::clicked, this, [this] { m_openOnlineAccounts(); });
    }
    return faceRow(QStringLiteral("calendar.badge.exclamationmark"),
        mutedLabel(ComingUpTexts::accessOff, StudioFont::caption, nullptr), open, this);
}

void ComingUpSection::addReady()
{
    QLabel* heading = plainLabel(ComingUpTexts::heading, StudioFont::sized(12, QFont::DemiBold), this);
    setTextColor(heading, studioSecondaryText());
    heading->setAccessibleDescription(QStringLiteral("heading"));
    m_layout->addWidget(heading);
    const std::vector<CalendarEvent>& events = m_model.state().events;
    // An empty list still counts as ready: the heading stays and one line of text takes the place
    // of the rows.
    if (events.empty()) {
        QLabel* empty = mutedLabel(ComingUpTexts::empty, StudioFont::callout, this);
        empty->setObjectName(QStringLiteral("notes.coming-up.empty"));
        m_layout->addWidget(empty);
        return;
    }
    // Each row gets its own copy of the event and of `m_start`, so it does not depend on the
    // model's list staying as it is.
    for (const CalendarEvent& event : events)
        m_layout->addWidget(new ComingUpMeetingRow(event, m_model, m_start, this));
}

} // namespace cantomelle
