#pragma once

#include "store/CaptureResult.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace cantomelle {

// One source of the entry editor: when it was dictated, its text, its original wording when
// that differs (folded away at first), and the button that excludes it.
class ContextEntrySourceRow final : public QWidget {
    Q_OBJECT

public:
    ContextEntrySourceRow(const CaptureResult& record, QWidget* parent = nullptr);

    QPushButton& excludeButton() const { return *m_exclude; }
    // None when the original wording is the text or absent.
    QToolButton* originalToggle() const { return m_original; }

    std::function<void()> onExclude;

private:
    QPushButton* m_exclude;
    QToolButton* m_original = nullptr;
};

} // namespace cantomelle
