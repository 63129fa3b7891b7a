#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace cantomelle {

class LineLimitedLabel;
class PrimaryButton;
class Recorder;

// Starts and finishes a dictation from the bottom of the sidebar: a square accent button
// when the sidebar is folded, otherwise a card with the recorder's status, the shortcut hint
// and a full-width primary button.
class DictateControl final : public QWidget {
    Q_OBJECT

public:
    static constexpr int foldedSize = 40;

    explicit DictateControl(Recorder& recorder, QWidget* parent = nullptr);

    void refresh(bool folded, const QString& hint);

    PrimaryButton& foldedButton() const { return *m_square; }
    PrimaryButton& cardButton() const { return *m_button; }
    QString stateText() const;

private:
    Recorder& m_recorder;
    QStackedLayout* m_looks = nullptr;
    QWidget* m_card = nullptr;
    PrimaryButton* m_square = nullptr;
    PrimaryButton* m_button = nullptr;
    QLabel* m_dot = nullptr;
    LineLimitedLabel* m_state = nullptr;
    LineLimitedLabel* m_hint = nullptr;
};

} // namespace cantomelle
