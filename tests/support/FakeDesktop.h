#pragma once

#include "platform/Clipboard.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SecureInput.h"
#include "platform/SyntheticKeyboard.h"
#include "platform/Workspace.h"
#include "runtime/OneShot.h"

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace cantomelle::test {

class FakeWorkspace final : public Workspace {
public:
    std::optional<RunningApplication> frontmostApplication() override
    {
        ++frontmostQueries;
        if (onFrontmostQuery)
            onFrontmostQuery(frontmostQueries);
        return frontmost;
    }
    std::optional<RunningApplication> runningApplication(qint64 pid) override
    {
        auto it = running.find(pid);
        return it == running.end() ? std::nullopt : std::optional<RunningApplication>(it->second);
    }
    qint64 currentProcessIdentifier() const override { return ownPid; }

    std::optional<RunningApplication> frontmost;
    std::map<qint64, RunningApplication> running;
    qint64 ownPid = 100;
    int frontmostQueries = 0;
    std::function<void(int query)> onFrontmostQuery;
};

class FakeSecureInput final : public SecureInput {
public:
    bool isEnabled() override { return enabled; }
    std::optional<qint64> holderProcessIdentifier() override { return holder; }

    bool enabled = false;
    std::optional<qint64> holder;
};

// A clipboard whose change count moves on every change, as the system's does.
class FakeClipboard final : public Clipboard {
public:
    QString name() const override { return pasteboardName; }
    qint64 changeCount() const override { return m_count; }
    std::vector<ClipboardItemEntries> items() override;
    qint64 clearContents() override;
    bool setText(const QString& text) override;
    bool writeItems(const std::vector<ClipboardItem>& items) override;
    std::optional<QString> text() override;
    bool setSelectionText(const QString& text) override
    {
        selection = text;
        return true;
    }
    QCoro::Task<void> waitForHandOver(Seconds, CancelToken) override
    {
        ++handOverWaits;
        if (duringHandOver)
            duringHandOver();
        co_return;
    }

    QCoro::Task<void> fetchContents(Seconds, CancelToken) override
    {
        ++fetches;
        m_fetched = true;
        co_return;
    }
    QCoro::Task<std::optional<QString>> pastedText(Seconds, CancelToken) override
    {
        ++readBacks;
        co_return readBack ? readBack() : std::optional<QString>(m_seenByOthers);
    }

    // Another application copies.
    void copyFromOtherApp(const QString& text);
    void copyItemsFromOtherApp(std::vector<ClipboardItemEntries> items);
    QString plainText() const;

    QString pasteboardName = QStringLiteral("clipboard");
    std::optional<QString> selection;
    bool setTextFails = false;
    bool writeItemsFails = false;
    int writes = 0;
    int handOverWaits = 0;
    int fetches = 0;
    int readBacks = 0;
    // Until fetched, the contents of another application give their types and no bytes, as
    // a Wayland compositor's selection does.
    bool needsFetch = false;
    // Writes are accepted and the others go on seeing what was there before, as Qt's
    // clipboard without a focused window on a wlroots desktop.
    bool othersSeeNoWrites = false;
    // What reading the clipboard back answers, in place of what the others see.
    std::function<std::optional<QString>()> readBack;
    // Runs right after the application emptied the clipboard, as another writer might.
    std::function<void()> afterClear;
    // Runs while the application waits for the destination to fetch the pasted text.
    std::function<void()> duringHandOver;

private:
    std::vector<ClipboardItemEntries> m_items;
    QString m_seenByOthers;
    bool m_fetched = false;
    qint64 m_count = 1;
    qint64 m_clearedAt = 0;
};

class FakeSyntheticKeyboard final : public SyntheticKeyboard {
public:
    quint64 modifierFlags() override
    {
        ++modifierReads;
        if (!heldFlags.empty()) {
            const quint64 flags = heldFlags.front();
            if (heldFlags.size() > 1)
                heldFlags.pop_front();
            return flags;
        }
        return 0;
    }
    std::unique_ptr<PreparedPaste> preparePaste(PasteKeys keys) override;

    // Each read takes the next value; the last one stays.
    std::deque<quint64> heldFlags;
    int modifierReads = 0;
    bool prepareFails = false;
    std::function<void()> onPrepare;
    std::vector<PasteKeys> posted;
    std::function<void(PasteKeys)> onPost;
};

class FakeGlobalHotKeys final : public GlobalHotKeys {
public:
    struct Registration {
        quint32 keyCode;
        quint32 modifiers;
        HotKeyID id;
    };

    HotKeyRoad road() const override { return givenRoad; }
    std::optional<QString> unavailableReason() const override { return givenReason; }
    bool installHandler(Handler handler) override;
    void removeHandler() override { m_handler = nullptr; }
    // Answers at once, unless answers are held.
    QCoro::Task<HotKeyRegistration> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) override;
    // Lets the registrations held so far go on (they resume on a later turn).
    void answerHeld();
    void unregisterHotKey(HotKeyReference reference) override { registrations.erase(reference); }

    // The user presses a combination: the handler hears it when it is registered.
    bool press(quint32 keyCode, quint32 modifiers);
    void deliver(HotKeyID id)
    {
        if (m_handler)
            m_handler(id);
    }
    bool hasHandler() const { return bool(m_handler); }

    bool installFails = false;
    HotKeyRoad givenRoad = HotKeyRoad::keyGrab;
    // Set: every registration fails as unavailable for this reason.
    std::optional<QString> givenReason;
    // Registrations wait for `answerHeld`, as a desktop asked over D-Bus answers later.
    bool holdAnswers = false;
    // The key codes asked for, in order.
    std::vector<quint32> asked;
    // Combinations another client holds, as (key code, modifiers).
    std::vector<std::pair<quint32, quint32>> takenElsewhere;
    std::map<HotKeyReference, Registration> registrations;

private:
    Handler m_handler;
    HotKeyReference m_next = 1;
    std::vector<OneShot<>> m_held;
};

} // namespace cantomelle::test
