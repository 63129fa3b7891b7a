#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QWidget>

namespace cantomelle {

// A small note: a symbol and a line of secondary text.
class GuidedNote final : public QWidget {
    Q_OBJECT

public:
    GuidedNote(const QString& symbol, const QString& text, const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString text() const { return m_text; }

private:
    QString m_symbol;
    QString m_text;
};

} // namespace cantomelle
