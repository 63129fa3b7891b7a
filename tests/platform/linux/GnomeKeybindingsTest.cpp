/*
 * Adds a dictation shortcut to GNOME's custom keybindings and checks what was written, or that
 * nothing was when the keys are taken. The settings live in memory behind one shared place; the
 * helpers open it anew for each read or write, so they see what the code under test has stored.
 * One test goes through the asynchronous add, the others call addNow directly. The list of paths
 * and the values at each path are separate settings, so both are prepared and checked.
 */
#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/GSettingsPlace.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace cantomelle {
namespace {

const QString command = QStringLiteral("cantomelle --toggle-dictation");
const QString prefix = QString::fromLatin1(GnomeKeybindings::customPathPrefix);

// GNOME's settings over the tests' own schemas, kept in memory.
class GnomeKeybindingsTest : public ::testing::Test {
protected:
    QStringList paths() const
    {
        GObjectPtr<GSettings> media = place->open(GnomeKeybindings::mediaKeysSchema);
        gchar** list = g_settings_get_strv(media.get(), "custom-keybindings");
        QStringList result;
        // The array ends with a null pointer, so an empty list stops at once.
        for (gchar** each = list; *each; ++each)
            result.append(QString::fromUtf8(*each));
        // This frees the array together with its strings; they have been copied into QString by
        // then.
        g_strfreev(list);
        return result;
    }

    void setPaths(const QStringList& list) const
    {
        // These byte arrays own the text that the pointers in strings refer to, so they have to
        // live until g_settings_set_strv has returned.
        QList<QByteArray> encoded;
        std::vector<const char*> strings;
        for (const QString& each : list)
            encoded.append(each.toUtf8());
        for (const QByteArray& each : encoded)
            strings.push_back(each.constData());
        // GLib finds the end of the list by this null pointer. With an empty list it is the only
        // element, which clears the setting.
        strings.push_back(nullptr);
        GObjectPtr<GSettings> media = place->open(GnomeKeybindings::mediaKeysSchema);
        g_settings_set_strv(media.get(), "custom-keybindings", strings.data());
    }

    QString custom(const QString& path, const char* key) const
    {
        // One schema serves all custom bindings, and the path picks which of them is meant. A path
        // that was never written gives the default values of the schema.
        GObjectPtr<GSettings> binding = place->open(GnomeKeybindings::customSchema, path.toUtf8().constData());
        gchar* value = g_settings_get_string(binding.get(), key);
        const QString text = QString::fromUtf8(value);
        // g_settings_get_string hands over a copy that the caller has to free.
        g_free(value);
        return text;
    }

    void setCustom(const QString& path, const char* name, const char* binding, const char* run) const
    {
        GObjectPtr<GSettings> settings = place->open(GnomeKeybindings::customSchema, path.toUtf8().constData());
        g_settings_set_string(settings.get(), "name", name);
        g_settings_set_string(settings.get(), "binding", binding);
        g_settings_set_string(settings.get(), "command", run);
    }

    // Replaces the whole list of accelerators of a built-in shortcut with a single one.
    void setBuiltIn(const char* schema, const char* key, const char* accelerator) const
    {
        GObjectPtr<GSettings> settings = place->open(schema);
        const char* list[] = { accelerator, nullptr };
        g_settings_set_strv(settings.get(), key, list);
    }

    // Runs the add on the calling thread with the same name, keys and command as the asynchronous
    // test, so the result is there on return and a second add counts as the same binding.
    DesktopKeybindings::Result add() const
    {
        return GnomeKeybindings::addNow(
            *place, QStringLiteral("Cantomelle dictation"), QStringLiteral("<Control><Alt>d"), command);
    }

    std::shared_ptr<GSettingsPlace> place = GSettingsPlace::inMemory(CANTOMELLE_TEST_GNOME_SCHEMAS);
};

TEST_F(GnomeKeybindingsTest, AConfirmedAddWritesTheBindingAtANewPathOnTheWorker)
{
    // 0 and 2 are in use, so the first free number is 1. The gap shows that the new path is found
    // by looking for a free one and not by counting entries, which would give custom2 and
    // overwrite Mail.
    setPaths({ prefix + QStringLiteral("custom0/"), prefix + QStringLiteral("custom2/") });
    setCustom(prefix + QStringLiteral("custom0/"), "Files", "<Super>e", "nautilus");
    setCustom(prefix + QStringLiteral("custom2/"), "Mail", "<Super>m", "thunderbird");

    GnomeKeybindings keybindings(place);
    const auto result = test::waitFor(
        keybindings.add(QStringLiteral("Cantomelle dictation"), QStringLiteral("<Control><Alt>d"), command));
    EXPECT_EQ(result.outcome, DesktopKeybindings::Outcome::added);
    const QString added = prefix + QStringLiteral("custom1/");
    // The new path goes to the end of the list, not into its numeric place, so the existing
    // entries keep their order.
    EXPECT_EQ(
        paths(), (QStringList { prefix + QStringLiteral("custom0/"), prefix + QStringLiteral("custom2/"), added }));
    EXPECT_EQ(custom(added, "name"), QStringLiteral("Cantomelle dictation"));
    EXPECT_EQ(custom(added, "binding"), QStringLiteral("<Control><Alt>d"));
    EXPECT_EQ(custom(added, "command"), command);
    EXPECT_EQ(custom(prefix + QStringLiteral("custom0/"), "command"), QStringLiteral("nautilus"));

    // The name, keys and command are already there, so this is reported apart from keys taken by
    // somebody else, and the list stays at three.
    EXPECT_EQ(add().outcome, DesktopKeybindings::Outcome::alreadyAdded) << "a second press adds nothing";
    EXPECT_EQ(paths().size(), 3);
}

TEST_F(GnomeKeybindingsTest, ACustomBindingOnTheSameKeysIsNeverReplaced)
{
    const QString theirs = prefix + QStringLiteral("custom0/");
    setPaths({ theirs });
    // The same keys as GNOME's own settings may spell them.
    setCustom(theirs, "Kill a window", "<Primary><Alt>D", "xkill");

    // <Primary> is another spelling of <Control>, and the case of the letter does not count, so
    // both strings mean the same keys. The result carries the name of the binding that holds them.
    EXPECT_EQ(
        add(), (DesktopKeybindings::Result { DesktopKeybindings::Outcome::taken, QStringLiteral("Kill a window") }));
    EXPECT_EQ(paths(), QStringList { theirs });
    EXPECT_EQ(custom(theirs, "command"), QStringLiteral("xkill"));
    EXPECT_EQ(custom(theirs, "binding"), QStringLiteral("<Primary><Alt>D"));
    // custom1 would have been the next free path. Checking the list alone would miss values
    // written there but never listed.
    EXPECT_TRUE(custom(prefix + QStringLiteral("custom1/"), "command").isEmpty()) << "nothing written beside it";
}

TEST_F(GnomeKeybindingsTest, GnomesOwnShortcutsOnTheSameKeysRefuseTheAdd)
{
    // The modifiers stand in another order than in the requested <Control><Alt>d, so comparing the
    // plain strings would miss this clash.
    setBuiltIn(GnomeKeybindings::mediaKeysSchema, "terminal", "<Alt><Control>d");
    EXPECT_EQ(
        add(), (DesktopKeybindings::Result { DesktopKeybindings::Outcome::taken, QStringLiteral("Launch terminal") }));
    // The terminal shortcut moves to other keys first, so that the next refusal can come only from
    // the window manager's schema.
    setBuiltIn(GnomeKeybindings::mediaKeysSchema, "terminal", "<Primary><Alt>t");
    setBuiltIn("org.gnome.desktop.wm.keybindings", "show-desktop", "<Ctrl><Alt>d");
    EXPECT_EQ(add(),
        (DesktopKeybindings::Result { DesktopKeybindings::Outcome::taken, QStringLiteral("Hide all normal windows") }));
    EXPECT_TRUE(paths().isEmpty());

    // The extra Shift makes this a different combination, so <Control><Alt>d is free again and the
    // add goes through.
    setBuiltIn("org.gnome.desktop.wm.keybindings", "show-desktop", "<Shift><Control><Alt>d");
    EXPECT_EQ(add().outcome, DesktopKeybindings::Outcome::added) << "other modifiers are other keys";
}

TEST(GnomeKeybindings, WithoutGnomesSchemasNothingCanBeAdded)
{
    // An empty folder holds no schemas at all. GLib ends the process when settings are opened for
    // a schema that is not installed, so its absence has to be noticed beforehand and reported as
    // unavailable.
    QTemporaryDir empty;
    const auto place = GSettingsPlace::inMemory(empty.path());
    EXPECT_EQ(GnomeKeybindings::addNow(
                  *place, QStringLiteral("Cantomelle dictation"), QStringLiteral("<Control><Alt>d"), command)
                  .outcome,
        DesktopKeybindings::Outcome::unavailable);
}

} // namespace
} // namespace cantomelle
