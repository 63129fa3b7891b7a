#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace cantomelle {

class ElidedLabel;
class NoteLiveWaveform;
class NoteSession;
class NoteSourceLevels;
class PrimaryButton;

// The header while a note is on screen: its symbol, heading, guests and the session's message
// beside "Save note" or the stop button; under them the import's progress, or the live
// note's source rows and waveform.
class NoteHeader final : public QWidget {
    Q_OBJECT

public:
    NoteHeader(NoteSession& session, std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    void refresh();

    // "42 percent" for 0.426: the fraction is dropped.
    static QString progressReading(double progress);
    // The symbol beside the heading.
    static QString symbolOf(const NoteSession& session);

private:
    void refreshStatusLine();

    QPointer<NoteSession> m_session;
    QLabel* m_icon = nullptr;
    QString m_iconSymbol;
    ElidedLabel* m_heading = nullptr;
    QLabel* m_guests = nullptr;
    QLabel* m_message = nullptr;
    PrimaryButton* m_save = nullptr;
    PrimaryButton* m_stop = nullptr;
    QProgressBar* m_progress = nullptr;
    NoteSourceLevels* m_levels = nullptr;
    NoteLiveWaveform* m_waveform = nullptr;
};

} // namespace cantomelle
