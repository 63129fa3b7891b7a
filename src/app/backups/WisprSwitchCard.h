#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class QLabel;
class QPushButton;

namespace cantomelle {

class LibraryDialogs;
class LibraryStore;
class UserDefaults;

// Brings Wispr Flow's words, snippets, notes and dictations over in one step, from its
// database in its usual place or, since Wispr Flow has no Linux build, from a copy the
// user picks. `permanent`: the settings form, always shown, without heading or dismissal;
// else an offer that "Not now" or a successful import ends (user default `wisprSwitchOffer`).
class WisprSwitchCard final : public QWidget {
    Q_OBJECT

public:
    static inline const QString offerKey = QStringLiteral("wisprSwitchOffer");
    static inline const QString missingSentence = QStringLiteral(
        "Wispr Flow isn\u2019t on this computer. If you have a Cantomelle library file, choose Import a file.");
    static inline const QString caption = QStringLiteral(
        "Copies from Wispr Flow\u2019s own file on this computer. Wispr Flow is not changed, nothing is sent anywhere, "
        "and importing again never adds duplicates.");

    // `databasePath`: where Wispr Flow keeps its database.
    WisprSwitchCard(LibraryStore& store, UserDefaults& defaults, LibraryDialogs& dialogs, bool permanent,
        QString databasePath, QWidget* parent = nullptr);

    // The sentence of an import's failure.
    static QString failureSentence(const std::exception_ptr& failure);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void update();
    void startImport(const QString& path);
    void chooseFile();
    void finished(std::optional<QString> result, bool failed);
    static QCoro::Task<void> runImport(
        QPointer<WisprSwitchCard> card, LibraryStore& store, UserDefaults& defaults, QString path);

    LibraryStore& m_store;
    UserDefaults& m_defaults;
    LibraryDialogs& m_dialogs;
    const bool m_permanent;
    const QString m_databasePath;
    bool m_importing = false;
    std::optional<QString> m_result;
    bool m_failed = false;

    QWidget* m_heading = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_later = nullptr;
    QPushButton* m_done = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_chooseFile = nullptr;
    QLabel* m_resultLabel = nullptr;
};

} // namespace cantomelle
