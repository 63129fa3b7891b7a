#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;

namespace cantomelle {

// A row of exclusive segments without a label. None is selected when the bound value is
// none of them.
class SegmentedPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 300;

    SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);

    std::optional<int> selected() const;
    QStringList labels() const;
    // Renames the segments in order; extra labels are ignored.
    void setLabels(const QStringList& labels);
    void select(std::optional<int> index);
    // Told the index the person picked; not called by select().
    std::function<void(int index)> onPick;

private:
    QButtonGroup* m_group;
};

} // namespace cantomelle
