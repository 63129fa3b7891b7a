/*
 * Translates between key positions and X keysyms with one constant table, searched from the start
 * in both directions. The table holds small letters and unshifted characters, so a keysym that
 * needs Shift, such as "!", has no position.
 */
#include "platform/linux/X11KeySymbols.h"

#include <utility>

namespace cantomelle {

namespace {

// ANSI key positions and the keysym an unshifted US layout gives there.
constexpr std::pair<quint32, quint32> kKeysyms[] = {
    {0, 'a'},     {1, 's'},     {2, 'd'},     {3, 'f'},     {4, 'h'},     {5, 'g'},     {6, 'z'},
    {7, 'x'},     {8, 'c'},     {9, 'v'},     {11, 'b'},    {12, 'q'},    {13, 'w'},    {14, 'e'},
    {15, 'r'},    {16, 'y'},    {17, 't'},    {18, '1'},    {19, '2'},    {20, '3'},    {21, '4'},
    {22, '6'},    {23, '5'},    {24, '='},    {25, '9'},    {26, '7'},    {27, '-'},    {28, '8'},
    {29, '0'},    {30, ']'},    {31, 'o'},    {32, 'u'},    {33, '['},    {34, 'i'},    {35, 'p'},
    {36, 0xff0d}, {37, 'l'},    {38, 'j'},    {39, '\''},   {40, 'k'},    {41, ';'},    {42, '\\'},
    {43, ','},    {44, '/'},    {45, 'n'},    {46, 'm'},    {47, '.'},    {48, 0xff09}, {49, ' '},
    {50, '`'},    {51, 0xff08}, {53, 0xff1b}, {64, 0xffce}, {65, 0xffae}, {67, 0xffaa}, {69, 0xffab},
    {75, 0xffaf}, {76, 0xff8d}, {78, 0xffad}, {79, 0xffcf}, {80, 0xffd0}, {81, 0xffbd}, {82, 0xffb0},
    {83, 0xffb1}, {84, 0xffb2}, {85, 0xffb3}, {86, 0xffb4}, {87, 0xffb5}, {88, 0xffb6}, {89, 0xffb7},
    {90, 0xffd1}, {91, 0xffb8}, {92, 0xffb9}, {96, 0xffc2}, {97, 0xffc3}, {98, 0xffc4}, {99, 0xffc0},
    {100, 0xffc5}, {101, 0xffc6}, {103, 0xffc8}, {105, 0xffca}, {106, 0xffcd}, {107, 0xffcb}, {109, 0xffc7},
    {111, 0xffc9}, {113, 0xffcc}, {114, 0xff63}, {115, 0xff50}, {116, 0xff55}, {117, 0xffff}, {118, 0xffc1},
    {119, 0xff57}, {120, 0xffbf}, {121, 0xff56}, {122, 0xffbe}, {123, 0xff51}, {124, 0xff53}, {125, 0xff54},
    {126, 0xff52}, {10, 0xa7},
};

} // namespace

// Position 36 gives 0xff0d, while 52 is not in the table and gives nothing.
std::optional<quint32> keysymForKeyPosition(quint32 keyCode)
{
    for (const auto& [position, keysym] : kKeysyms) {
        if (position == keyCode)
            return keysym;
    }
    return std::nullopt;
}

std::optional<quint32> keyPositionForKeysym(quint32 keysym)
{
    // Only small letters are in the table: "V" (0x56) plus 0x20 becomes "v" (0x76), found at
    // position 9.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    // Each keysym occurs once, so the order of entries does not affect the answer. Keypad digits
    // have keysyms of their own: "1" is position 18, but 0xffb1 is 83.
    for (const auto& [position, known] : kKeysyms) {
        if (known == keysym)
            return position;
    }
    return std::nullopt;
}

} // namespace cantomelle
