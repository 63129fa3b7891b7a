#pragma once

#include <QWidget>

class QPushButton;

namespace cantomelle {

class Clipboard;
class UserDefaults;

// The phone edition's section of the account page: the pitch, the QR code of its page, the
// link to copy, and "I have it on my iPhone", which is remembered in the defaults (and ticks
// off the setup's phone step) and then no longer offered. Without an account service the phone
// edition cannot sign in, so the section says only that it needs an account.
class OtherAppSection final : public QWidget {
    Q_OBJECT

public:
    static constexpr double codeSize = 112;

    OtherAppSection(UserDefaults& defaults, Clipboard& clipboard, bool accountConfigured, QWidget* parent = nullptr);

    bool copied() const { return m_copied; }

private:
    void refresh();

    UserDefaults& m_defaults;
    Clipboard& m_clipboard;
    bool m_copied = false;
    QPushButton* m_copy = nullptr;
    QPushButton* m_have = nullptr;
};

} // namespace cantomelle
