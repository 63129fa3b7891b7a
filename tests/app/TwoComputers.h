#pragma once

// Two computers signed in to one account: two programs, each on a home of its own, on the
// loopback backend, used as a person uses them through the accessibility bus.

#include "AppProcess.h"
#include "DesktopUser.h"
#include "ScreenReader.h"

#include "personalize/WritingPreferenceState.h"
#include "support/net/LoopbackAuth.h"
#include "support/net/LoopbackTest.h"
#include "sync/SyncLoopbackServer.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cantomelle::test {

// One computer: its home, its program and the person's screen reader on it.
struct Computer {
    QString name;
    AppHome home;
    std::unique_ptr<AppProcess> program;
    std::unique_ptr<ScreenReader> reader;
};

class TwoComputersEndToEnd : public LoopbackTest {
protected:
    inline static const std::string email = "two.computers@example.test";
    inline static const QString publishableKey = QStringLiteral("sb_publishable_loopback-Key_01");

    void SetUp() override;
    // After a failure, each program's state and last lines: a sanitizer's report, or why a
    // screen reader found nothing on it.
    void TearDown() override;

    void launch(Computer& computer);
    std::optional<xcb_window_t> workspaceOf(const Computer& computer);
    // As a click on its window does: on top and holding the keyboard, so the program is active.
    void bringForward(Computer& computer);
    // Keys pressed one by one into the focused field; lower-case letters and spaces.
    void type(const QString& text);
    // A click into the field, then the keys.
    void typeInto(Computer& computer, const QString& field, const QString& text);
    // A click on the sidebar's row of the page (its rows offer a screen reader only a toggle).
    void open(Computer& computer, const QString& page);
    // Clicks on the page's sidebar row until `shown` holds: a click that lands while the window
    // is still taking the focus does nothing, and a person clicks again.
    void clickRowUntil(Computer& computer, const QString& page, const std::function<bool()>& shown);
    static QString headingOf(const QString& page);
    // The email link, opened from the mail as the desktop opens it: by the installed program,
    // which hands it to the one running on that home.
    void signIn(Computer& computer);
    // "Sync now" on the Account page's Sync screen.
    void syncNow(Computer& computer);
    // Both computers started and signed in, A first.
    void signInBoth();
    void addWord(Computer& computer, const QString& spoken, const QString& written);
    void addSnippet(Computer& computer, const QString& trigger, const QString& expansion);
    // Until the account's records on the server hold `value` as an active item, or with
    // `deleted` as a deleted one.
    bool serverHolds(const SyncValue& value, bool deleted = false);
    // The style in the computer's writing preferences, as its program stored them.
    static std::optional<WritingPreferenceStyle> storedStyle(const Computer& computer);
    // The computer's window as it shows now, when the run asks for screenshots.
    void shoot(Computer& computer, const QString& name);
    // The same of a sheet over the workspace: the window titled `title` once it shows, or else
    // the computer's window on top.
    void shootSheet(Computer& computer, const QString& name, const QString& title = QString());
    // The Account page's Sync screen, in front; the Account row does not leave it for the page.
    void openSync(Computer& computer);
    // "Sync across devices" on the shown Account page until `shownThere` shows: a press that
    // lands while the page is still changing does nothing, and a person presses again.
    void enterSyncScreen(Computer& computer, const QString& shownThere);

    DesktopUser desktop;
    LoopbackAuth auth { backend };
    SyncLoopbackServer syncServer { backend, LoopbackAuth::accountOf(email), publishableKey };
    Computer a { QStringLiteral("A") };
    Computer b { QStringLiteral("B") };

private:
    QTemporaryDir m_files;
    QString m_certificate;
};

} // namespace cantomelle::test
