/*
 * Translates a shortcut between the pair of key position and modifier mask and two other
 * notations: Qt's key-combination integer, in both directions, and a text trigger, in one. The X
 * keysym is the meeting point: a position is first turned into a keysym, or a Qt key into a keysym
 * and then a position, and ranges and tables map it from there. Modifiers are translated bit by
 * bit afterwards. A key that no range or table covers gives no value instead of a partial
 * shortcut.
 */
#include "platform/linux/DesktopShortcutKeys.h"

#include "platform/GlobalHotKeys.h"
#include "platform/linux/X11KeySymbols.h"

#include <QStringList>
#include <Qt>

#include <utility>

namespace cantomelle {

namespace {

// One row serves all three translations, so a key added here gains its Qt code, its way back and
// its text name together.
struct NamedKey {
    quint32 keysym;
    int qtKey;
    const char* name;
};

// Keys outside printable ASCII, with Qt's code and xkbcommon's keysym name.
constexpr NamedKey kNamedKeys[] = {
    { 0xff0d, Qt::Key_Return, "Return" },
    { 0xff09, Qt::Key_Tab, "Tab" },
    { 0xff08, Qt::Key_Backspace, "BackSpace" },
    { 0xff1b, Qt::Key_Escape, "Escape" },
    { 0xff51, Qt::Key_Left, "Left" },
    { 0xff52, Qt::Key_Up, "Up" },
    { 0xff53, Qt::Key_Right, "Right" },
    { 0xff54, Qt::Key_Down, "Down" },
    { 0xff63, Qt::Key_Insert, "Insert" },
    { 0xff50, Qt::Key_Home, "Home" },
    { 0xff57, Qt::Key_End, "End" },
    { 0xff55, Qt::Key_PageUp, "Prior" },
    { 0xff56, Qt::Key_PageDown, "Next" },
    { 0xffff, Qt::Key_Delete, "Delete" },
};

// xkbcommon's names of the punctuation on a US layout.
constexpr std::pair<char, const char*> kPunctuation[] = {
    { ' ', "space" },
    { '-', "minus" },
    { '=', "equal" },
    { '[', "bracketleft" },
    { ']', "bracketright" },
    { ';', "semicolon" },
    { '\'', "apostrophe" },
    { ',', "comma" },
    { '.', "period" },
    { '/', "slash" },
    { '\\', "backslash" },
    { '`', "grave" },
};

// Clears the four bits the model knows and refuses the mask if one is left, since a leftover bit
// would otherwise vanish from the translated shortcut. An empty mask passes.
bool onlyKnownModifiers(quint32 modifiers)
{
    return (modifiers
               & ~(HotKeyModifier::command | HotKeyModifier::shift | HotKeyModifier::option | HotKeyModifier::control))
        == 0;
}

// The twelve keysyms from F1 to F12 are consecutive, so an offset from 0xffbe gives the key's
// number.
bool functionKey(quint32 keysym)
{
    return keysym >= 0xffbe && keysym <= 0xffc9;
}

} // namespace

std::optional<int> qtKeyCombination(quint32 keyCode, quint32 modifiers)
{
    const std::optional<quint32> keysym = keysymForKeyPosition(keyCode);
    if (!keysym || !onlyKnownModifiers(modifiers))
        return std::nullopt;
    std::optional<int> key;
    // Qt codes a letter by its capital: keysym 'a' (0x61) becomes 0x41, Qt::Key_A. Other printable
    // ASCII has the same code in both.
    if (*keysym >= 0x20 && *keysym <= 0x7e)
        key = int(*keysym >= 'a' && *keysym <= 'z' ? *keysym - ('a' - 'A') : *keysym);
    else if (functionKey(*keysym))
        key = int(Qt::Key_F1 + int(*keysym - 0xffbe));
    // The table's keysyms lie outside both ranges above, so it never overrides a key found there.
    for (const NamedKey& named : kNamedKeys) {
        if (named.keysym == *keysym)
            key = named.qtKey;
    }
    if (!key)
        return std::nullopt;
    // Qt's modifiers use bits above the key code, so they can be or-ed in: control and option with
    // 'd' give 0x44 | 0x04000000 | 0x08000000 = 0x0c000044.
    int combination = *key;
    if (modifiers & HotKeyModifier::shift)
        combination |= int(Qt::ShiftModifier);
    if (modifiers & HotKeyModifier::control)
        combination |= int(Qt::ControlModifier);
    if (modifiers & HotKeyModifier::option)
        combination |= int(Qt::AltModifier);
    if (modifiers & HotKeyModifier::command)
        combination |= int(Qt::MetaModifier);
    return combination;
}

std::optional<KeyPositionAndModifiers> fromQtKeyCombination(int combination)
{
    // Undoes the or-ing: 0x0c000044 leaves 0x44, 'D', which the first branch turns into keysym
    // 'd'.
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    std::optional<quint32> keysym;
    if (key >= 'A' && key <= 'Z')
        keysym = quint32(key + ('a' - 'A'));
    else if (key >= 0x20 && key <= 0x7e)
        keysym = quint32(key);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        keysym = quint32(0xffbe + (key - Qt::Key_F1));
    for (const NamedKey& named : kNamedKeys) {
        if (named.qtKey == key)
            keysym = named.keysym;
    }
    const std::optional<quint32> position = keysym ? keyPositionForKeysym(*keysym) : std::nullopt;
    if (!position)
        return std::nullopt;
    quint32 modifiers = 0;
    if (combination & int(Qt::ShiftModifier))
        modifiers |= HotKeyModifier::shift;
    if (combination & int(Qt::ControlModifier))
        modifiers |= HotKeyModifier::control;
    if (combination & int(Qt::AltModifier))
        modifiers |= HotKeyModifier::option;
    if (combination & int(Qt::MetaModifier))
        modifiers |= HotKeyModifier::command;
    return KeyPositionAndModifiers { *position, modifiers };
}

std::optional<QString> xdgShortcutTrigger(quint32 keyCode, quint32 modifiers)
{
    const std::optional<quint32> keysym = keysymForKeyPosition(keyCode);
    if (!keysym || !onlyKnownModifiers(modifiers))
        return std::nullopt;
    QString name;
    if ((*keysym >= 'a' && *keysym <= 'z') || (*keysym >= '0' && *keysym <= '9'))
        name = QChar(char16_t(*keysym));
    else if (functionKey(*keysym))
        name = QStringLiteral("F%1").arg(*keysym - 0xffbe + 1);
    // A printable character that is neither a letter, a digit nor in this table, such as '!',
    // leaves the name empty and so gets no trigger.
    for (const auto& [character, punctuation] : kPunctuation) {
        if (quint32(character) == *keysym)
            name = QString::fromLatin1(punctuation);
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.keysym == *keysym)
            name = QString::fromLatin1(named.name);
    }
    if (name.isEmpty())
        return std::nullopt;
    // Modifiers come in a fixed order with the key last: shift and command with Page Up give
    // "SHIFT+LOGO+Prior".
    QStringList parts;
    if (modifiers & HotKeyModifier::control)
        parts << QStringLiteral("CTRL");
    if (modifiers & HotKeyModifier::option)
        parts << QStringLiteral("ALT");
    if (modifiers & HotKeyModifier::shift)
        parts << QStringLiteral("SHIFT");
    if (modifiers & HotKeyModifier::command)
        parts << QStringLiteral("LOGO");
    parts << name;
    return parts.join(u'+');
}

} // namespace cantomelle
