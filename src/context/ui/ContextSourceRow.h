#pragma once

#include "store/CaptureResult.h"

#include <QAbstractButton>

class QLabel;

namespace cantomelle {

class LineLimitedLabel;

// One dictation of the source picker: its selection mark, its text in at most four lines and
// when it was made. The whole row is the button that selects it or not.
class ContextSourceRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int textLines = 4;
    static constexpr int markSize = 18;
    static constexpr int spacing = 12;
    static constexpr int verticalPadding = 8;

    ContextSourceRow(const CaptureResult& record, bool selected, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }

    // The abbreviated date and shortened time of `seconds` in the system zone.
    static QString dateText(double seconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    QLabel* m_mark;
    LineLimitedLabel* m_text;
    QLabel* m_date;
};

} // namespace cantomelle
