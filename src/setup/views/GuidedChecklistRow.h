#pragma once

#include "setup/views/GuidedSetupTheme.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace cantomelle {

// One setup step in a checklist: its mark, title and status words, and "Set up" while it is
// not done and there is something to open.
class GuidedChecklistRow final : public QWidget {
    Q_OBJECT

public:
    GuidedChecklistRow(const QString& title, const QString& state, bool done, std::function<void()> action,
        const QString& identifier, const GuidedSetupTheme& theme, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString state() const { return m_state; }
    bool done() const { return m_done; }
    // None when the row offers nothing to open.
    QPushButton* setUpButton() const { return m_setUp; }

private:
    QString m_title;
    QString m_state;
    bool m_done;
    QPushButton* m_setUp = nullptr;
};

} // namespace cantomelle
