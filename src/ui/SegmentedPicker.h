#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QPalette;

namespace cantomelle {

// A row of exclusive segments without a label. None is selected when the bound value is
// none of them. The selected segment is filled with the palette's highlight, told apart from
// the others by at least `minimumContrast`, and reads as checked to a screen reader.
class SegmentedPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 300;
    static constexpr double minimumContrast = 3.0;

    struct Colors {
        QColor selectedFill;
        QColor selectedText;
        QColor otherFill;
        QColor otherText;
        QColor border;
    };
    // The segments' colours in `palette`; a highlight too close to the button colour is
    // moved away from it until the two differ by the minimum contrast.
    static Colors colors(const QPalette& palette);
    // The WCAG contrast ratio of two opaque colours, from 1 to 21.
    static double contrast(const QColor& first, const QColor& second);

    SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);

    std::optional<int> selected() const;
    QStringList labels() const;
    // Renames the segments in order; extra labels are ignored.
    void setLabels(const QStringList& labels);
    void select(std::optional<int> index);
    // Told the index the person picked; not called by select().
    std::function<void(int index)> onPick;

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSegments();

    QButtonGroup* m_group;
};

} // namespace cantomelle
