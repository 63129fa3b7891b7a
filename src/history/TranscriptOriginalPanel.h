#pragma once

#include "store/CaptureResult.h"

#include <QWidget>

class QToolButton;

namespace cantomelle {

// The text of a dictation as first recognised, with its close button; shown beside or
// below the final text.
class TranscriptOriginalPanel final : public QWidget {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("ORIGINAL");
    static inline const QString closeLabel = QStringLiteral("Close original");
    static inline const QString keptCaption = QStringLiteral("Kept as recognized, before cleanup.");
    static inline const QString noOriginalCaption = QStringLiteral("No separate original was saved.");

    TranscriptOriginalPanel(const CaptureResult& row, QWidget* parent = nullptr);

    QToolButton& closeButton() const { return *m_close; }

Q_SIGNALS:
    void closeRequested();

private:
    QToolButton* m_close = nullptr;
};

} // namespace cantomelle
