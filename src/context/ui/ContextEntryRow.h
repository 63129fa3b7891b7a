#pragma once

#include "context/ContextEntry.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace cantomelle {

// One statement of the Context page: its tick box for the export, its text, its kind and
// source count, and whether it still needs a review at `now`.
class ContextEntryRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tickSize = 44;
    static constexpr int tickSymbolSize = 19;

    ContextEntryRow(const ContextEntry& entry, bool ticked, double now, QWidget* parent = nullptr);

    QToolButton& tick() const { return *m_tick; }
    // The review state's lines as shown.
    QString reviewText() const;
    QString factsText() const;

    std::function<void(bool ticked)> onTick;
    // The entry button's action: opens the entry in the editor.
    std::function<void()> onOpen;

    // What the row says of the entry's review at `now`.
    static QStringList reviewLines(const ContextEntry& entry, double now);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showTick(bool ticked);

    QToolButton* m_tick;
    QLabel* m_facts;
    QWidget* m_review;
};

} // namespace cantomelle
