#pragma once

#include "setup/SetupGuideContent.h"
#include "setup/views/GuidedSetupTheme.h"

#include <QWidget>

namespace cantomelle {

// One status line: the tone's symbol and the text in the tone's colour on a tint of it.
class GuidedStatusLine final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 12;

    GuidedStatusLine(GuidedStatusTone tone, const QString& text, const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    GuidedStatusTone tone() const { return m_tone; }
    QString text() const { return m_text; }

    static QString symbol(GuidedStatusTone tone);
    static QColor color(GuidedStatusTone tone, const GuidedSetupTheme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuidedStatusTone m_tone;
    QString m_text;
    QColor m_color;
};

} // namespace cantomelle
