#pragma once

#include "dictation/SpeechLanguageOptions.h"
#include "runtime/TaskHandle.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace cantomelle {

class UserDefaults;

// The dictation language: a picker of the languages the older engine recognises on the
// device, what the chosen one can do, and a refresh. The choice is stored at once under the
// speech language key, which the next dictation reads. The options load on a worker each
// time the section is shown.
class SpeechLanguageSettings final : public QWidget {
    Q_OBJECT

public:
    static inline const QString header = QStringLiteral("Dictation language");
    static inline const QString checking = QStringLiteral("Checking languages…");
    static inline const QString refreshTitle = QStringLiteral("Refresh languages");
    static inline const QString footnote = QStringLiteral(
        "Only languages with on-device recognition are listed. Changes apply to your next dictation. Audio stays on "
        "this computer. Cantomelle does not translate your speech.");

    SpeechLanguageSettings(UserDefaults& defaults, SpeechLanguageSources sources, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    const std::vector<SpeechLanguageOption>& options() const { return m_options; }
    QString selected() const;
    // Stores the identifier when it is an on-device option; anything else changes nothing.
    void choose(const QString& identifier);
    void refreshLanguages();
    QComboBox& picker() const { return *m_picker; }
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> load(
        QPointer<SpeechLanguageSettings> self, SpeechLanguageSources sources, bool first, CancelToken token);
    void showOptions();

    UserDefaults& m_defaults;
    SpeechLanguageSources m_sources;
    std::vector<SpeechLanguageOption> m_options;
    bool m_loaded = false;
    bool m_filling = false;
    TaskHandle<> m_loading;
    TaskHandle<> m_refreshing;
    QWidget* m_checking = nullptr;
    QWidget* m_loadedPanel = nullptr;
    QComboBox* m_picker = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace cantomelle
