#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;

namespace cantomelle {

class RecordingPanel;
class RecordingSounds;
class UserDefaults;

// The settings section of the recording capsule: where it sits, the idle edge control, the
// start and stop sounds and the haptics, with previews of the capsule and the sounds.
class RecordingControls final : public QWidget {
    Q_OBJECT

public:
    // `makeSounds` gives the sounds the previews play, once, on the first preview.
    RecordingControls(UserDefaults& defaults, RecordingPanel& panel,
        std::function<std::unique_ptr<RecordingSounds>()> makeSounds, QWidget* parent = nullptr);
    ~RecordingControls() override;

private:
    QCheckBox* addToggle(const QString& title, const QString& key);
    RecordingSounds& soundPreview();

    UserDefaults& m_defaults;
    RecordingPanel& m_panel;
    std::function<std::unique_ptr<RecordingSounds>()> m_makeSounds;
    std::unique_ptr<RecordingSounds> m_soundPreview;
    QComboBox* m_placement = nullptr;
};

} // namespace cantomelle
