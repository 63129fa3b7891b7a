#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <vector>

class QLabel;

namespace cantomelle {

class WrappingLabel;

// One choice of a sync sheet: a checkable button whose mark, the filled check or the empty
// circle in the accent, stands beside its lines of text, each wrapped whole. A bordered row is
// padded inside its outline. The caller names it for screen readers; the mark is silent.
class SyncChoiceRow final : public QAbstractButton {
    Q_OBJECT

public:
    struct Line {
        QString text;
        QFont font;
        bool secondary = false;
    };

    static constexpr int markSize = 18;
    static constexpr int spacing = 12;
    static constexpr int lineSpacing = 6;
    static constexpr int borderedPadding = 12;
    static constexpr int minimumHeight = 44;

    SyncChoiceRow(const std::vector<Line>& lines, bool bordered, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showChosen(bool chosen);
    int padding() const { return m_bordered ? borderedPadding : 0; }

    bool m_bordered = false;
    QLabel* m_mark = nullptr;
    std::vector<WrappingLabel*> m_lines;
};

} // namespace cantomelle
