#pragma once

#include "store/DictationEditOutcome.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace cantomelle {

// What the last save of a fix came to: its problem in orange, or else its outcome in a
// rounded box, or else nothing.
class TranscriptResultBanner final : public QWidget {
    Q_OBJECT

public:
    static inline const QString nothingChanged = QStringLiteral("Nothing changed.");
    // "Saved. " and the outcome's sentence when it changed the text, else "Nothing changed.".
    static QString outcomeText(const DictationEditOutcome& outcome);

    explicit TranscriptResultBanner(QWidget* parent = nullptr);

    void show(const std::optional<DictationEditOutcome>& outcome, const std::optional<QString>& problem);
    // The sentence shown, empty when hidden.
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_symbol = nullptr;
    QLabel* m_text = nullptr;
    bool m_boxed = false;
};

} // namespace cantomelle
