#pragma once

#include "account/CleanupConsentState.h"
#include "runtime/OncePerTurn.h"

#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace cantomelle {

class AccountModel;

// The cloud cleanup section: what it sends, its state, and the controls of that state. Cloud
// cleanup is turned on and dictionary words are shared only through a confirmation; turning
// either off is sent at once. A change of signed-in account closes an open confirmation.
// Re-reads the model on each change. Main thread.
class CleanupConsentView final : public QWidget {
    Q_OBJECT

public:
    enum class Confirmation { cleanup, dictionary };

    static QString rawValue(Confirmation confirmation);
    // Exactly "cleanup" or "dictionary"; anything else gives none.
    static std::optional<Confirmation> confirmationFrom(const QString& raw);
    static QString statusText(const CleanupConsentState& consent);
    // The sentence of a failed choice.
    static QString errorText(AccountError::Kind error, bool signInAgainNeeded);

    static inline const QString disclosure = QStringLiteral(
        "When enabled, your new transcript, writing style and saved dictionary words go through Cantomelle to "
        "Anthropic for editing. On iPhone, emails you dictate with the Cantomelle keyboard go to Claude too. On this "
        "computer, Quorrant checks a short message at pauses while you speak to see whether Claude is needed, and "
        "finished sentences may go to Claude while you speak. Cloud cleanup sends no audio or saved history. History "
        "sync has its own consent.");
    static inline const QString cleanupMessage = QStringLiteral(
        "For new dictations, Cantomelle will send the transcript, your writing style, and your saved dictionary words "
        "and replacements to Anthropic’s Claude through the Cantomelle server, so Claude keeps your spelling. On this "
        "computer, a short message may be checked by Quorrant at pauses while you speak, even if you then cancel; it "
        "gets only the words and answers whether Claude is needed. On this computer, finished sentences may also go to "
        "Claude while you speak, so your words are ready sooner, even if you then cancel. Cloud cleanup sends no audio "
        "or saved history. You can turn off word sharing below at any time. History sync is a separate choice.");
    static inline const QString dictionaryMessage = QStringLiteral(
        "Your saved dictionary words and replacements will be included with new dictations sent to Claude. Cloud "
        "cleanup sends no audio or saved history. History sync is a separate choice.");

    CleanupConsentView(AccountModel& model, const QString& header, QWidget* parent = nullptr);
    ~CleanupConsentView() override;

    const std::optional<Confirmation>& confirmation() const { return m_confirmation; }
    // The open confirmation; none while nothing is asked.
    QMessageBox* alert() const { return m_alert; }

private:
    void refresh();
    void setConfirmation(std::optional<Confirmation> confirmation);
    void openAlert(Confirmation confirmation);
    void closeAlert();
    void turnOff();

    AccountModel& m_model;
    // The model passes through several states in one turn of a consent change.
    OncePerTurn m_modelChanged { *this, [this] { refresh(); } };
    std::optional<Confirmation> m_confirmation;
    std::optional<QUuid> m_identity;
    QPointer<QMessageBox> m_alert;
    bool m_closingAlert = false;

    QLabel* m_status = nullptr;
    QCheckBox* m_dictionary = nullptr;
    QWidget* m_dictionaryNote = nullptr;
    QWidget* m_updating = nullptr;
    QLabel* m_revocation = nullptr;
    QPushButton* m_turnOff = nullptr;
    QPushButton* m_retryOff = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_enable = nullptr;
    QWidget* m_signInNote = nullptr;
};

} // namespace cantomelle
