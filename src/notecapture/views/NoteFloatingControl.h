#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace cantomelle {

class DesktopMotion;
class NoteSession;
class NoteSourceLevels;

// The floating recording panel's content during a live note: what is recorded, a stop
// button and the source rows, on a dark rounded card with a 6-point margin around it. It
// follows the desktop's reduce-motion setting only.
class NoteFloatingControl final : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 6;
    static constexpr int padding = 14;
    static constexpr int cornerRadius = 18;
    static constexpr QSize bothSidesSize { 300, 136 };
    static constexpr QSize voiceSize { 300, 100 };

    NoteFloatingControl(NoteSession& session, const DesktopMotion* desktopMotion, QWidget* parent = nullptr);

    const QLabel& title() const { return *m_title; }
    QPushButton& stopButton() const { return *m_stop; }
    const NoteSourceLevels& levels() const { return *m_levels; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<NoteSession> m_session;
    QLabel* m_title = nullptr;
    QPushButton* m_stop = nullptr;
    NoteSourceLevels* m_levels = nullptr;
};

} // namespace cantomelle
