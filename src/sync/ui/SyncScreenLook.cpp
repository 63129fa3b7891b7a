/*
 * Makes the labels, buttons and palette that the sync screens share, so that a change here reaches
 * each caller. The functions keep no state apart from one constant colour, and the widgets they
 * return belong to the parent passed in. Colours are read while a widget is being built, so the
 * parent's palette should be set first.
 */
#include "sync/ui/SyncScreenLook.h"

#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace cantomelle::SyncScreenLook {

namespace {

constexpr int kSymbol = 16;
constexpr int kInset = 12;

} // namespace

// The colour is built on the first call and lives until the program ends, so the reference may be
// kept.
const QColor& errorRed()
{
    static const QColor color(255, 69, 58);
    return color;
}

void apply(QWidget* widget)
{
    widget->setPalette(studioDarkPalette());
    // A plain child widget does not paint its own palette background unless this is set.
    widget->setAutoFillBackground(true);
}

QLabel* text(const QString& text, const QFont& font, QWidget* parent, bool secondary)
{
    QLabel* label = plainLabel(text, font, parent);
    if (secondary)
        setTextColor(label, studioSecondaryText());
    return label;
}

QLabel* redLine(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, StudioFont::sized(StudioFont::body), parent);
    setTextColor(label, errorRed());
    return label;
}

QPushButton* button(const QString& label, const QString& identifier, QWidget* parent, const QString& symbol, bool filling)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(identifier);
    // Inside a dialog a push button is auto-default, and Return could press it.
    button->setAutoDefault(false);
    button->setMinimumHeight(controlHeight);
    button->setProperty("symbol", symbol);
    // The symbol is drawn once in this ink; a later palette change does not recolour it.
    const QColor ink = button->palette().color(QPalette::ButtonText);
    if (!filling) {
        button->setText(label);
        if (!symbol.isEmpty())
            button->setIcon(Symbols::icon(symbol, kSymbol, ink));
        return button;
    }
    // A push button centres its label; this one starts at the leading edge, so the button
    // draws only its frame and a row inside it carries the symbol and the words.
    button->setAccessibleName(label);
    // Only the width expands; the height stays at the size hint, never below the minimum set
    // above.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(kInset, 0, kInset, 0);
    row->setSpacing(kInset / 2);
    if (!symbol.isEmpty()) {
        auto* mark = new QLabel(button);
        mark->setPixmap(Symbols::pixmap(symbol, kSymbol, ink, button->devicePixelRatioF()));
        mark->setFixedSize(kSymbol, kSymbol);
        // Clicks on the symbol, and on the words below, pass through to the button under them.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(mark);
    }
    // In this form the button's own `text()` stays empty. A caller that changes the wording has to
    // update this label and the accessible name.
    auto* words = new QLabel(label, button);
    words->setObjectName(QStringLiteral("label"));
    words->setTextFormat(Qt::PlainText);
    words->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(words, 1);
    return button;
}

bool isReturnKey(const QKeyEvent& event)
{
    // Qt reports the main key as Return and the keypad's as Enter.
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace cantomelle::SyncScreenLook
