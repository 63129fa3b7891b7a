#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

namespace cantomelle {

class StyleChoiceButton;

// The style choices in as many columns of at least 148 pixels as the width holds, 10 pixels
// apart; clicking one writes its identifier through `choose`.
class StyleChoiceGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    StyleChoiceGrid(const QColor& accent, std::function<void(const QString&)> choose, QWidget* parent = nullptr);

    static int columnsFor(int width);
    void setSelection(const QString& identifier);
    const std::vector<StyleChoiceButton*>& buttons() const { return m_buttons; }
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    QGridLayout* m_grid = nullptr;
    std::vector<StyleChoiceButton*> m_buttons;
    int m_columns = 0;
};

} // namespace cantomelle
