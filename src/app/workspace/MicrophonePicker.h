#pragma once

#include <QWidget>

class QComboBox;

namespace cantomelle {

class AudioInput;

// The labelled microphone choice: System Default, each input device, and a stored choice
// whose device is gone. Choosing writes the input's selection at once; the list follows the
// input's device changes, which it hears from the sound server.
class MicrophonePicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 420;

    explicit MicrophonePicker(AudioInput& input, QWidget* parent = nullptr);

    QComboBox& box() const { return *m_box; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    AudioInput& m_input;
    QComboBox* m_box = nullptr;
    bool m_filling = false;
};

} // namespace cantomelle
