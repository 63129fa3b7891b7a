/*
 * Fakes the clipboard, the keyboard that posts a paste and the global hot keys, with switches for
 * failure and hooks that run in the middle of a call. The clipboard takes writes just while its
 * change count equals the one left by the last clearContents, so a copy by another app in between
 * makes them fail. Hot key requests can be held open until answerHeld, and press passes the id of
 * a matching registration to deliver.
 */
#include "support/FakeDesktop.h"

#include <algorithm>

namespace cantomelle::test {

std::vector<ClipboardItemEntries> FakeClipboard::items()
{
    if (!needsFetch || m_fetched)
        return m_items;
    // Until the data is fetched, a reader sees which types are there but no bytes.
    std::vector<ClipboardItemEntries> types = m_items;
    for (ClipboardItemEntries& item : types) {
        for (ClipboardEntry& entry : item)
            entry.data.reset();
    }
    return types;
}

qint64 FakeClipboard::clearContents()
{
    m_items.clear();
    m_fetched = true;
    if (!othersSeeNoWrites)
        m_seenByOthers.clear();
    ++m_count;
    m_clearedAt = m_count;
    // Taken before the hook, which may copy as another app: the caller gets the count of its own
    // clear, not a later one.
    const qint64 count = m_count;
    if (afterClear)
        afterClear();
    return count;
}

bool FakeClipboard::setText(const QString& text)
{
    // If a clear makes the count 5 and another app's copy makes it 6, this write is refused. A
    // write leaves the count alone, so several may follow one clear.
    if (setTextFails || m_count != m_clearedAt)
        return false;
    ++writes;
    m_items = {{{QStringLiteral("text/plain"), text.toUtf8()}}};
    m_fetched = true;
    if (!othersSeeNoWrites)
        m_seenByOthers = text;
    return true;
}

bool FakeClipboard::writeItems(const std::vector<ClipboardItem>& items)
{
    if (writeItemsFails || m_count != m_clearedAt)
        return false;
    ++writes;
    m_items.clear();
    for (const ClipboardItem& item : items) {
        ClipboardItemEntries entries;
        for (const auto& [type, data] : item)
            entries.push_back({type, data});
        m_items.push_back(std::move(entries));
    }
    m_fetched = true;
    if (!othersSeeNoWrites)
        m_seenByOthers = plainText();
    return true;
}

std::optional<QString> FakeClipboard::text()
{
    // No value means not fetched yet, while a clipboard without plain text gives an empty string.
    if (needsFetch && !m_fetched)
        return std::nullopt;
    return plainText();
}

QString FakeClipboard::plainText() const
{
    for (const ClipboardItemEntries& item : m_items) {
        for (const ClipboardEntry& entry : item) {
            if (entry.type == QLatin1String("text/plain") && entry.data)
                return QString::fromUtf8(*entry.data);
        }
    }
    return {};
}

void FakeClipboard::copyFromOtherApp(const QString& text)
{
    copyItemsFromOtherApp({{{QStringLiteral("text/plain"), text.toUtf8()}}});
}

void FakeClipboard::copyItemsFromOtherApp(std::vector<ClipboardItemEntries> items)
{
    m_items = std::move(items);
    m_fetched = false;
    m_seenByOthers = plainText();
    ++m_count;
}

namespace {
class FakePreparedPaste final : public PreparedPaste {
public:
    FakePreparedPaste(FakeSyntheticKeyboard& keyboard, PasteKeys keys) : m_keyboard(keyboard), m_keys(keys) {}
    void post() override
    {
        m_keyboard.posted.push_back(m_keys);
        if (m_keyboard.onPost)
            m_keyboard.onPost(m_keys);
    }

private:
    FakeSyntheticKeyboard& m_keyboard;
    PasteKeys m_keys;
};
} // namespace

std::unique_ptr<PreparedPaste> FakeSyntheticKeyboard::preparePaste(PasteKeys keys)
{
    // Runs first, so the hook can still set prepareFails for this call.
    if (onPrepare)
        onPrepare();
    if (prepareFails)
        return nullptr;
    return std::make_unique<FakePreparedPaste>(*this, keys);
}

bool FakeGlobalHotKeys::installHandler(Handler handler)
{
    if (installFails)
        return false;
    m_handler = std::move(handler);
    return true;
}

QCoro::Task<HotKeyRegistration> FakeGlobalHotKeys::registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id)
{
    asked.push_back(keyCode);
    if (holdAnswers) {
        OneShot<> answer;
        // answerHeld completes this copy. The outcome is decided after the wait, so changes made
        // meanwhile to givenReason or takenElsewhere count.
        m_held.push_back(answer);
        co_await answer;
    }
    if (givenReason)
        co_return failure(HotKeyRegistrationError { HotKeyRegistrationError::Kind::unavailable, givenReason });
    const auto combination = std::make_pair(keyCode, modifiers);
    if (std::find(takenElsewhere.begin(), takenElsewhere.end(), combination) != takenElsewhere.end())
        co_return failure(HotKeyRegistrationError { HotKeyRegistrationError::Kind::conflict, std::nullopt });
    const HotKeyReference reference = m_next++;
    registrations[reference] = {keyCode, modifiers, id};
    co_return reference;
}

void FakeGlobalHotKeys::answerHeld()
{
    // The list is emptied first, so a request held while these are completed waits for the next
    // call instead of changing the list under the loop.
    for (const OneShot<>& answer : std::exchange(m_held, {}))
        answer.complete();
}

bool FakeGlobalHotKeys::press(quint32 keyCode, quint32 modifiers)
{
    for (const auto& [reference, registration] : registrations) {
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) {
            deliver(registration.id);
            return true;
        }
    }
    return false;
}

} // namespace cantomelle::test
