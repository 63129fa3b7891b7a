#include "sync/ui/SyncSheet.h"

#include "sync/client/SyncModel.h"
#include "ui/PlainLabel.h"
#include "ui/StudioColors.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace cantomelle {

SyncSheet::SyncSheet(SyncModel& model, QSize minimum, QSize ideal, QWidget* parent)
    : QDialog(parent), m_model(&model), m_presentation(model.presentationID())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    QPalette dark = studioDarkPalette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    setPalette(dark);
    setAutoFillBackground(true);
    setMinimumSize(minimum);
    if (const QScreen* shown = parent ? parent->screen() : screen())
        ideal = ideal.boundedTo(shown->availableSize()).expandedTo(minimum);
    resize(ideal);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(&model, &SyncModel::changed, this, [this] {
        if (!isCurrent())
            reject();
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

bool SyncSheet::isCurrent() const
{
    return m_model && m_model->presentationID() == m_presentation;
}

} // namespace cantomelle
