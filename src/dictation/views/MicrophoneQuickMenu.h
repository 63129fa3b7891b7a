#pragma once

#include <QAbstractButton>

#include <functional>

class QMenu;

namespace cantomelle {

class AudioInput;

// The compact microphone menu: a row with the microphone's name (the edge launcher) or a
// small chip (the recording capsule). Its menu offers the microphone items; picking one
// stores it at once, and `picked` is told once per change of the choice.
class MicrophoneQuickMenu final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { row, chip };

    MicrophoneQuickMenu(AudioInput& input, Style style, bool narrow, std::function<void()> picked,
        QWidget* parent = nullptr);

    // The name the row shows: the resolved device, or "Microphone disconnected".
    QString rowName() const;
    // The menu as it is built at each opening; none before the first.
    QMenu* menu() const { return m_menu; }
    void openMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillMenu();
    void describe();

    AudioInput& m_input;
    Style m_style;
    bool m_narrow;
    std::function<void()> m_picked;
    QString m_shownUID;
    QMenu* m_menu = nullptr;
};

} // namespace cantomelle
