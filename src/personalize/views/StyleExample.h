#pragma once

#include "personalize/views/StyleChoices.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace cantomelle {

// The fixed before-and-after example of a style: recognised speech beside the written text,
// or above it with a down arrow when the page is narrow.
class StyleExample final : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideWidth = 820;

    struct Colors {
        QColor accent;
        QColor edge;
        QColor secondary;
    };

    StyleExample(Colors colors, QWidget* parent = nullptr);

    void showExample(const StyleChoices::Example& example, bool wide);
    bool wide() const { return m_wide; }
    QString recognized() const;
    QString written() const;

private:
    void arrange(bool wide);
    QWidget* side(const QString& label, bool written);

    Colors m_colors;
    QWidget* m_arrangement = nullptr;
    QLabel* m_recognized = nullptr;
    QLabel* m_written = nullptr;
    bool m_wide = false;
    bool m_arranged = false;
};

} // namespace cantomelle
