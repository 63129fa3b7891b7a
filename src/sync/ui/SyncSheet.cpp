#include "sync/ui/SyncSheet.h"

#include "sync/client/SyncModel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"
#include "ui/StudioFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cantomelle {

namespace {

constexpr int kPadding = 24;
constexpr int kSpacing = 16;

} // namespace

SyncSheet::SyncSheet(SyncModel& model, QSize minimum, QSize ideal, QWidget* parent)
    : QDialog(parent), m_model(&model), m_presentation(model.presentationID())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    QPalette dark = studioDarkPalette();
    const QColor tint = studioRGB(0.49, 0.73, 0.96);
    dark.setColor(QPalette::Highlight, tint);
    dark.setColor(QPalette::Link, tint);
    dark.setColor(QPalette::Window, Qt::black);
    setPalette(dark);
    setAutoFillBackground(true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_column->setSpacing(kSpacing);
    setMinimumSize(minimum);
    QSize size = ideal;
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size.expandedTo(minimum));
}

void SyncSheet::follow()
{
    connect(m_model, &SyncModel::changed, this, &SyncSheet::modelChanged);
    refresh();
}

void SyncSheet::modelChanged()
{
    if (!stillPresents(m_presentation)) {
        reject();
        return;
    }
    refresh();
}

SyncModel* SyncSheet::model() const
{
    return m_model;
}

bool SyncSheet::stillPresents(const QUuid& remembered) const
{
    return m_model && m_model->presentationID() == remembered;
}

QVBoxLayout* SyncSheet::addScrollColumn(int spacing)
{
    auto* scroll = new QScrollArea(this);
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
