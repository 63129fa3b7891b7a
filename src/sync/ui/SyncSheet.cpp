/*
 * Sets up the frame that sync sheets derive from and ties its life to one presentation of the
 * model. The constructor remembers the presentation id and listens for changes: a different id
 * rejects the sheet, the same id calls `refresh` once `follow` has run. Subclasses fill `column()`
 * first and call `follow` last.
 */
#include "sync/ui/SyncSheet.h"

#include "sync/client/SyncModel.h"
#include "sync/ui/SyncScreenLook.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kSpacing = 16;

} // namespace

SyncSheet::SyncSheet(SyncModel& model, QSize minimum, QSize ideal, QWidget* parent)
    : QDialog(parent), m_model(&model), m_presentation(model.presentationID())
{
    // Closing deletes the sheet, so whoever keeps a pointer to it needs one that clears itself,
    // such as `QPointer`.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    QPalette dark = studioDarkPalette();
    const QColor tint = studioRGB(0.49, 0.73, 0.96);
    dark.setColor(QPalette::Highlight, tint);
    dark.setColor(QPalette::Link, tint);
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    setPalette(dark);
    setAutoFillBackground(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setSpacing(kSpacing);
    m_column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMinimumSize(minimum);
    QSize size = ideal;
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    // The minimum is applied last and wins over the screen. An ideal of 700 by 900 on 1280 by 800
    // available becomes 700 by 800, but a minimum height of 850 would make it 850.
    resize(size.expandedTo(minimum));
    // The presentation is compared first, so this connection does not refresh a sheet with data
    // from another one.
    connect(&model, &SyncModel::changed, this, [this] {
        if (!isCurrent())
            reject();
        else if (m_following)
            refresh();
    });
}

QColor SyncSheet::errorColor()
{
    return studioRGB(1.0, 0.27, 0.23);
}

QLabel* SyncSheet::secondaryLabel(const QString& text, const QFont& font, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, parent);
    setTextColor(label, studioSecondaryText());
    return label;
}

void SyncSheet::keyPressEvent(QKeyEvent* event)
{
    // A dialog would press its default button, or the first that takes Return by itself.
    if (SyncScreenLook::isReturnKey(*event)) {
        // Accepting the event also keeps it from travelling on to the parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// `refresh` is virtual and would reach only the empty base version from the base constructor,
// which is why the subclass makes this call itself.
void SyncSheet::follow()
{
    m_following = true;
    refresh();
}

SyncModel* SyncSheet::model() const
{
    return m_model;
}

// A model that has been destroyed counts as no longer presenting, so callers need no null check of
// their own first.
bool SyncSheet::stillPresents(const QUuid& remembered) const
{
    return m_model && m_model->presentationID() == remembered;
}

QVBoxLayout* SyncSheet::addScrollColumn(int spacing)
{
    auto* scroll = new QScrollArea(this);
    // The content follows the viewport's width, which lets wrapping labels inside it reflow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(spacing);
    scroll->setWidget(content);
    m_column->addWidget(scroll, 1);
    return inner;
}

QLabel* SyncSheet::titleLabel(const QString& text, QWidget* parent) const
{
    return plainLabel(text, StudioFont::sized(StudioFont::title2, QFont::DemiBold), parent);
}

} // namespace cantomelle
