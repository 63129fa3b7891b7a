#pragma once

#include "sync/engine/SyncScope.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace cantomelle {

// One sync scope on the Sync page: what it carries, whether it is on here, and the one button
// that turns it on, pauses it or retries the pause. It shows what it is given and reports taps.
class SyncScopeRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSize = 30;

    explicit SyncScopeRow(SyncScope scope, QWidget* parent = nullptr);

    SyncScope scope() const { return m_scope; }
    // An unconfirmed pause wins over the scope being on.
    void showState(bool enabled, bool unconfirmed, bool hasClient, bool loading);
    QString statusText() const;
    QString statusSymbol() const;

Q_SIGNALS:
    // `pausing` for "Pause" and "Retry pause", else "Turn on", as the row read at the tap.
    void tapped(SyncScope scope, bool pausing);

private:
    SyncScope m_scope;
    bool m_pausing = false;
    QLabel* m_statusMark = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_button = nullptr;
    QString m_symbol;
    QColor m_ink;
};

} // namespace cantomelle
