/*
 * Declares the widget through which the user turns the online speech backup on, picks its route
 * and manages the key or the consent. The defaults, the router and the own-key backup are held by
 * reference, so they must outlive the widget, while the account is held weakly. The longer actions
 * are declared as static coroutines that get the widget as a QPointer, since it can be destroyed
 * while they wait. The flags tell which action is running, and the note carries the outcome.
 */
#pragma once

#include "dictation/backup/OwnKeySpeechBackup.h"
#include "dictation/backup/SpeechBackupAccount.h"
#include "dictation/backup/SpeechBackupRouter.h"
#include "runtime/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cantomelle {

class UserDefaults;

// The speech backup's settings: the switch, the route, the OpenAI key (paste, save, check,
// remove) and the account route's consent. One note under the section says how the last
// action went. The keyring and the network are only ever awaited.
class SpeechBackupSettings final : public QWidget {
    Q_OBJECT

public:
    // Inline statics let the header define each text once for all the files that include it. They
    // are set up during dynamic initialisation, so a static object in another source file must not
    // read them from its own initialiser.
    static inline const QString toggleTitle = QStringLiteral("Use online backup when the speech engine fails");
    static inline const QString keyWorks = QStringLiteral("Key works.");
    static inline const QString keyRefused = QStringLiteral("OpenAI turned down this key. Remove it and paste a fresh one.");
    static inline const QString keyUnreachable
        = QStringLiteral("Couldn’t reach OpenAI to check the key. Check your connection and try again.");
    static inline const QString saveFailed
        = QStringLiteral("Couldn’t save the key in your keyring. Check that a keyring is running, then try again.");
    static inline const QString removeFailed = QStringLiteral("Couldn’t remove the key from your keyring. Try again.");
    static inline const QString noAccountTransport
        = QStringLiteral("The account backup isn’t available in this build. Use your own key for now.");

    SpeechBackupSettings(UserDefaults& defaults, SpeechBackupRouter& router, OwnKeySpeechBackup& ownKey,
        std::weak_ptr<SpeechBackupAccount> account, QWidget* parent = nullptr);

    // Empty means there is no note to show, which is distinct from an empty text.
    std::optional<QString> note() const { return m_note; }
    bool hasKey() const { return m_hasKey; }
    bool checking() const { return m_checking; }
    bool allowing() const { return m_allowing; }

    // These accessors dereference without a check. The pointers start as null, so the widgets must
    // be built before one is called, and the references last only as long as the widgets.
    QCheckBox& toggle() const { return *m_toggle; }
    QRadioButton& accountChoice() const { return *m_accountChoice; }
    QRadioButton& ownKeyChoice() const { return *m_ownKeyChoice; }
    QLineEdit& keyField() const { return *m_keyField; }
    QPushButton& saveButton() const { return *m_save; }
    QPushButton& checkButton() const { return *m_check; }
    QPushButton& removeButton() const { return *m_remove; }
    QPushButton& allowButton() const { return *m_allow; }

    void save();
    void check();
    void remove();
    // Allows (true) or stops (false) the account route.
    void setAllowed(bool allowed);
    // The route the user picked; leaving the account route withdraws its consent.
    void chooseRoute(const QString& route);

private:
    // A member coroutine would keep a bare this across its awaits. A static one with a QPointer
    // can test self after each await and stop when it is null. ownKey is a raw pointer without
    // that test, so it must outlive the coroutine. The draft is taken by value, so later typing in
    // the field can't alter it.
    static QCoro::Task<void> saving(QPointer<SpeechBackupSettings> self, OwnKeySpeechBackup* ownKey, QString draft);
    static QCoro::Task<void> checkingKey(
        QPointer<SpeechBackupSettings> self, OwnKeySpeechBackup* ownKey, CancelToken token);
    static QCoro::Task<void> removing(QPointer<SpeechBackupSettings> self, OwnKeySpeechBackup* ownKey);
    static QCoro::Task<void> changingConsent(QPointer<SpeechBackupSettings> self, SpeechBackupRouter* router, bool allowed);

    void buildAccountPart(QWidget* part);
    void buildOwnKeyPart(QWidget* part);
    void setNote(std::optional<QString> note);
    // Shows what the settings and the state say now.
    void refresh();
    QString route() const;
    bool accountAllowed() const;

    UserDefaults& m_defaults;
    SpeechBackupRouter& m_router;
    OwnKeySpeechBackup& m_ownKey;
    // Has to be locked at each use; the lock gives null once the account is gone.
    std::weak_ptr<SpeechBackupAccount> m_account;

    bool m_hasKey = false;
    bool m_saving = false;
    bool m_checking = false;
    bool m_allowing = false;
    std::optional<QString> m_note;
    TaskHandle<> m_keyTask;

    QCheckBox* m_toggle = nullptr;
    QRadioButton* m_accountChoice = nullptr;
    QRadioButton* m_ownKeyChoice = nullptr;
    QWidget* m_accountPart = nullptr;
    QWidget* m_ownKeyPart = nullptr;
    QLabel* m_accountUnavailable = nullptr;
    QLabel* m_signInFirst = nullptr;
    QWidget* m_signInRow = nullptr;
    QLabel* m_signInStatus = nullptr;
    QPushButton* m_allow = nullptr;
    QLabel* m_pressAllow = nullptr;
    QWidget* m_savedRow = nullptr;
    QWidget* m_pasteRow = nullptr;
    QLineEdit* m_keyField = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_addKey = nullptr;
    QLabel* m_noteLabel = nullptr;
};

} // namespace cantomelle
