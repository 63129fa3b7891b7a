#pragma once

namespace cantomelle::test {

// As a person in GNOME's remote desktop dialog: turns on "Allow remote interaction" and
// presses Share, through AT-SPI alone. False while the dialog is not there or its Share button
// is still off. Call it on an accessibility thread (libatspi is not thread-safe).
bool acceptRemoteDesktopDialog();

} // namespace cantomelle::test
