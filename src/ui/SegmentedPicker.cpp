#include "ui/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace cantomelle {

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setMaximumWidth(maximumWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new QPushButton(labels[i], this);
        segment->setCheckable(true);
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (onPick)
            onPick(index);
    });
}

std::optional<int> SegmentedPicker::selected() const
{
    const int index = m_group->checkedId();
    return index < 0 ? std::nullopt : std::optional(index);
}

QStringList SegmentedPicker::labels() const
{
    QStringList labels;
    for (auto* button : m_group->buttons())
        labels << button->text();
    return labels;
}

void SegmentedPicker::setLabels(const QStringList& labels)
{
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (qsizetype i = 0; i < std::min(labels.size(), buttons.size()); ++i)
        buttons[i]->setText(labels[i]);
}

void SegmentedPicker::select(std::optional<int> index)
{
    // An exclusive group keeps one segment checked; none checked needs it open for a moment.
    m_group->setExclusive(false);
    for (auto* button : m_group->buttons())
        button->setChecked(index && m_group->id(button) == *index);
    m_group->setExclusive(true);
}

} // namespace cantomelle
