#pragma once

#include "personalize/views/StyleChoiceButtonStyle.h"

#include <QAbstractButton>

namespace cantomelle {

// One choice of the Style page's grid: its label and a circle that is filled with a check
// while it is the selection.
class StyleChoiceButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 148;

    StyleChoiceButton(const QString& identifier, const QColor& accent, QWidget* parent = nullptr);

    const QString& identifier() const { return m_identifier; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    StyleChoiceButtonStyle buttonStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_identifier;
    QColor m_accent;
    bool m_selected = false;
};

} // namespace cantomelle
