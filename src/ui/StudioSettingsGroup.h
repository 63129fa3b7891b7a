#pragma once

#include <QWidget>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace cantomelle {

// A settings card: title and subtitle, a divider and the controls its owner adds as rows,
// top to bottom, on black with a rounded hairline outline. Takes the full width offered.
class StudioSettingsGroup final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 22;
    static constexpr int spacing = 16;
    static constexpr int rowSpacing = 10;
    static constexpr int cornerRadius = 14;
    static constexpr int titleSize = 16;

    StudioSettingsGroup(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

    // Appends a row below the earlier ones; the group takes it over.
    void addRow(QWidget* row);
    void addRow(QLayout* row);
    // A row of `label` in the secondary colour beside `field`.
    void addRow(const QString& label, QWidget* field);
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace cantomelle
