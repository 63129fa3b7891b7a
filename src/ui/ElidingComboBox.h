#pragma once

#include <QComboBox>

namespace cantomelle {

// A combo box that may be narrower than its longest item: the chosen item is shown cut at
// the end with an ellipsis, never in the middle of a letter; the list shows every item whole.
class ElidingComboBox final : public QComboBox {
    Q_OBJECT

public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The chosen item's text as drawn at the current width.
    QString shownText() const;
    // Room for a few letters: it asks for its longest item and makes do with less.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;
};

} // namespace cantomelle
