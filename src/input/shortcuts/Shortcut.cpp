/*
 * Checks, names and stores a shortcut that is a key position plus a modifier mask. The display
 * text and the JSON are both built from those two numbers as they stand, without validating them
 * first. Reading the JSON back checks only its shape and the integer range, so a caller that needs
 * a usable combination must still ask isValid().
 */
#include "input/shortcuts/Shortcut.h"

#include "runtime/Json.h"

#include <QStringList>

#include <array>
#include <limits>
#include <utility>

namespace cantomelle {

namespace {

constexpr quint32 kAllowedModifiers = Shortcut::command | Shortcut::shift | Shortcut::option | Shortcut::control;
// Shift is left out: with a key and nothing else it is ordinary typing, so it may join a shortcut
// but cannot carry one.
constexpr quint32 kRequiredModifiers = Shortcut::command | Shortcut::option | Shortcut::control;

// Fixed names of the keys; it does not follow the active layout.
constexpr std::array<std::pair<quint32, const char*>, 57> kKeyNames{{
    {0, "A"},       {11, "B"},      {8, "C"},      {2, "D"},      {14, "E"},     {3, "F"},      {5, "G"},
    {4, "H"},       {34, "I"},      {38, "J"},     {40, "K"},     {37, "L"},     {46, "M"},     {45, "N"},
    {31, "O"},      {35, "P"},      {12, "Q"},     {15, "R"},     {1, "S"},      {17, "T"},     {32, "U"},
    {9, "V"},       {13, "W"},      {7, "X"},      {16, "Y"},     {6, "Z"},      {29, "0"},     {18, "1"},
    {19, "2"},      {20, "3"},      {21, "4"},     {23, "5"},     {22, "6"},     {26, "7"},     {28, "8"},
    {25, "9"},      {122, "F1"},    {120, "F2"},   {99, "F3"},    {118, "F4"},   {96, "F5"},    {97, "F6"},
    {98, "F7"},     {100, "F8"},    {101, "F9"},   {109, "F10"},  {103, "F11"},  {111, "F12"},  {49, "Space"},
    {36, "Return"}, {48, "Tab"},    {51, "Backspace"}, {53, "Escape"}, {123, "Left"}, {124, "Right"},
    {126, "Up"},    {125, "Down"},
}};

// Signed and unsigned storage both pass is_number_integer(), so each is read in its own 64-bit
// type and range-checked before narrowing. 4294967296 and -1 give nothing instead of wrapping
// round, and 2.0 is refused as a float.
std::optional<quint32> unsigned32(const Json& value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > std::numeric_limits<quint32>::max())
            return std::nullopt;
        return quint32(v);
    }
    const auto v = value.get<std::int64_t>();
    if (v < 0 || v > std::int64_t(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(v);
}

QString keyName(quint32 keyCode)
{
    for (const auto& [code, name] : kKeyNames) {
        if (code == keyCode)
            return QString::fromLatin1(name);
    }
    // A code missing from the table still gets a text: 50 becomes "Key 50".
    return QStringLiteral("Key ") + QString::number(keyCode);
}

} // namespace

bool Shortcut::isValid() const
{
    // Key 2 with 0x1800 passes. Shift alone (0x200) fails the last test, a stray bit such as 0x400
    // fails the mask test, and codes 54 to 63 are refused with any modifiers.
    return keyCode <= 127 && !(keyCode >= 54 && keyCode <= 63) && (modifiers & ~kAllowedModifiers) == 0
        && (modifiers & kRequiredModifiers) != 0;
}

QString Shortcut::displayText() const
{
    // The order is fixed whatever the mask: 0x1800 with key 2 reads "Ctrl+Alt+D".
    QStringList parts;
    if (modifiers & control)
        parts << QStringLiteral("Ctrl");
    if (modifiers & option)
        parts << QStringLiteral("Alt");
    if (modifiers & shift)
        parts << QStringLiteral("Shift");
    if (modifiers & command)
        parts << QStringLiteral("Super");
    parts << keyName(keyCode);
    return parts.join(u'+');
}

QByteArray Shortcut::toJson() const
{
    Json object = Json::object();
    object["keyCode"] = keyCode;
    object["modifiers"] = modifiers;
    const std::string text = object.dump();
    // QByteArray copies the bytes, so the result outlives the local string.
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& data)
{
    auto parsed = parseJson(data);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json& object = *parsed;
    // Operator[] on a const object must not be given a missing key, so both are looked for first.
    if (!object.contains("keyCode") || !object.contains("modifiers"))
        return std::nullopt;
    const auto keyCode = unsigned32(object["keyCode"]);
    const auto modifiers = unsigned32(object["modifiers"]);
    // This tests presence, not value: key code 0 is the A key and must get through.
    if (!keyCode || !modifiers)
        return std::nullopt;
    return Shortcut{*keyCode, *modifiers};
}

} // namespace cantomelle
