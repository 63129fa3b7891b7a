#pragma once

#include "context/PersonalContextSharingModel.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace cantomelle {

// One connected application in the sharing panel: its name and whether it may read the
// context and until when, and the actions that apply. Side by side while they fit, else the
// actions stand below the name.
class ContextSharingRow final : public QWidget {
    Q_OBJECT

public:
    struct State {
        PersonalContextSharingModel::Row row;
        bool hasPending = false;
        bool isWorking = false;
        bool anyWorking = false;
        std::size_t selectedCount = 0;
        bool locked = false;
    };

    struct Actions {
        std::function<void()> stop;
        std::function<void()> retry;
        std::function<void()> share;
    };

    ContextSharingRow(const State& state, Actions actions, QWidget* parent = nullptr);

    QString statusText() const;
    // The buttons shown, in order.
    std::vector<QPushButton*> buttons() const;
    bool stacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QWidget* m_names;
    QLabel* m_name;
    QWidget* m_actions;
    QBoxLayout* m_layout;
    QString m_status;
};

} // namespace cantomelle
