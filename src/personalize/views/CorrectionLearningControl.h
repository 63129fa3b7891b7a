#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;

namespace cantomelle {

// The switch "Learn the words I fix" with what it does. It only changes its setting through
// `changed`; the owner reads the setting back with `setEnabled`.
class CorrectionLearningControl final : public QWidget {
    Q_OBJECT

public:
    static inline const QString switchTitle = QStringLiteral("Learn the words I fix");
    static const QString& explanation();

    CorrectionLearningControl(std::function<void(bool)> changed, QWidget* parent = nullptr);

    void setLearning(bool on);
    QCheckBox& toggle() const { return *m_toggle; }

private:
    QCheckBox* m_toggle = nullptr;
};

} // namespace cantomelle
