#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QAbstractButton>

#include <optional>

namespace cantomelle {

// A selectable row of a setup question: icon, title, optional detail and the selection mark.
// The whole row is one button; clicking runs its owner's toggle, and the owner rebuilds the
// row to show the new selection.
class GuidedChoiceRow final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 16;
    static constexpr int iconBox = 34;

    // `icon` is drawn in a 34 × 34 box; the row takes it over.
    GuidedChoiceRow(const QString& title, const std::optional<QString>& detail, bool selected, const QString& identifier,
        QWidget* icon, const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    QString title() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuidedSetupTheme m_theme;
    QString m_title;
    bool m_selected;
};

} // namespace cantomelle
