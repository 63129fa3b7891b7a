#pragma once

#include "store/CaptureResult.h"

#include <QAbstractButton>

class QLabel;

namespace cantomelle {

class WrappingLabel;

// One capture of the history selection sheet: its mark, its whole text and when it was made.
// The whole row is the checkable button that chooses it. Screen readers hear its text, and
// "Selected" or "Not selected".
class HistorySelectionRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int markSize = 18;
    static constexpr int spacing = 12;
    static constexpr int textSpacing = 6;
    static constexpr int minimumHeight = 44;

    explicit HistorySelectionRow(const CaptureResult& capture, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showChosen(bool chosen);

    QLabel* m_mark = nullptr;
    WrappingLabel* m_text = nullptr;
    QLabel* m_date = nullptr;
};

} // namespace cantomelle
