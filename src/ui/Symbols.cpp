/*
 * Turns symbol names into icons tinted in a given colour. A name is looked up in a fixed table to
 * get a theme icon name, Qt finds that icon in the desktop's theme or the fallback, and its shape
 * is then filled with the colour. The theme search is set up once, on the first request for a
 * pixmap, and icon() builds on pixmap(), so both share that setup. A failed lookup gives an empty
 * result instead of an error.
 */
#include "ui/Symbols.h"

#include <QPainter>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace cantomelle::Symbols {

namespace {

using Entry = std::pair<const char*, const char*>;

// The size must match the number of rows: one too small does not compile, and one too large leaves
// null pairs that known() would list as empty names. Several symbols may share an icon, as
// "pencil" and "square.and.pencil" do, so an icon name can't be turned back into its symbol. A
// symbol itself should appear once, because the lookup stops at the first match.
constexpr std::array<Entry, 84> table { {
    { "xmark.circle.fill", "edit-clear-symbolic" },
    { "arrow.up.to.line", "go-top-symbolic" },
    { "rectangle.righthalf.inset.filled", "sidebar-show-right-symbolic" },
    { "pencil", "document-edit-symbolic" },
    { "equal.circle", "zoom-original-symbolic" },
    { "tray", "folder-symbolic" },
    { "tray.full", "folder-documents-symbolic" },
    { "xmark", "window-close-symbolic" },
    { "stop.fill", "media-playback-stop-symbolic" },
    { "doc.on.doc", "edit-copy-symbolic" },
    { "exclamationmark.triangle", "dialog-warning-symbolic" },
    { "exclamationmark.triangle.fill", "dialog-warning-symbolic" },
    { "arrow.up.forward.app", "document-open-symbolic" },
    { "arrow.up.right.square", "send-to-symbolic" },
    { "mic.slash.fill", "microphone-disabled-symbolic" },
    { "gearshape", "emblem-system-symbolic" },
    { "checkmark", "object-select-symbolic" },
    { "sparkles", "starred-symbolic" },
    { "wifi.slash", "network-wireless-offline-symbolic" },
    { "hand.raised", "action-unavailable-symbolic" },
    { "slider.horizontal.3", "open-menu-symbolic" },
    { "mic.fill", "audio-input-microphone-symbolic" },
    { "chevron.down", "pan-down-symbolic" },
    { "chevron.up.chevron.down", "pan-down-symbolic" },
    { "waveform", "audio-volume-high-symbolic" },
    { "note.text", "text-x-generic-symbolic" },
    { "person.2.wave.2", "system-users-symbolic" },
    { "square.and.pencil", "document-edit-symbolic" },
    { "character.book.closed", "accessories-dictionary-symbolic" },
    { "text.insert", "insert-text-symbolic" },
    { "text.badge.checkmark", "tools-check-spelling-symbolic" },
    { "chart.bar", "x-office-spreadsheet-symbolic" },
    { "checkmark.shield", "security-high-symbolic" },
    { "person.crop.circle", "avatar-default-symbolic" },
    { "sidebar.left", "sidebar-show-symbolic" },
    { "circle.fill", "media-record-symbolic" },
    { "list.number", "view-list-ordered-symbolic" },
    { "clock.arrow.circlepath", "document-open-recent-symbolic" },
    { "trash", "user-trash-symbolic" },
    { "magnifyingglass", "system-search-symbolic" },
    { "keyboard", "input-keyboard-symbolic" },
    { "plus", "list-add-symbolic" },
    { "arrow.right", "go-next-symbolic" },
    { "arrow.clockwise", "view-refresh-symbolic" },
    { "lock.shield", "channel-secure-symbolic" },
    { "ellipsis", "view-more-horizontal-symbolic" },
    { "arrow.down", "go-down-symbolic" },
    { "circle", "radio-symbolic" },
    { "checkmark.circle.fill", "radio-checked-symbolic" },
    { "text.alignleft", "format-justify-left-symbolic" },
    { "checkmark.circle", "emblem-ok-symbolic" },
    { "exclamationmark.circle", "emblem-important-symbolic" },
    { "hourglass", "preferences-system-time-symbolic" },
    { "exclamationmark.circle.fill", "dialog-warning-symbolic" },
    { "info.circle", "dialog-information-symbolic" },
    { "circle.dashed", "radio-symbolic" },
    { "message", "chat-message-new-symbolic" },
    { "envelope", "mail-unread-symbolic" },
    { "doc.text", "x-office-document-symbolic" },
    { "mic.slash", "microphone-disabled-symbolic" },
    { "lock", "system-lock-screen-symbolic" },
    { "person.badge.key", "avatar-default-symbolic" },
    { "waveform.slash", "audio-volume-muted-symbolic" },
    { "desktopcomputer", "computer-symbolic" },
    { "pause.circle", "media-playback-pause-symbolic" },
    { "arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic" },
    { "chevron.left", "go-previous-symbolic" },
    { "qrcode", "view-app-grid-symbolic" },
    { "square.and.arrow.down", "document-save-symbolic" },
    { "square.and.arrow.up", "document-send-symbolic" },
    { "mic", "audio-input-microphone-symbolic" },
    { "speaker.wave.2.fill", "audio-speakers-symbolic" },
    { "speaker.wave.2", "audio-volume-medium-symbolic" },
    { "calendar", "x-office-calendar-symbolic" },
    { "calendar.badge.exclamationmark", "appointment-missed-symbolic" },
    { "wifi.exclamationmark", "network-error-symbolic" },
    { "person.crop.circle.badge.exclamationmark", "avatar-default-symbolic" },
    { "pencil.line", "document-edit-symbolic" },
    { "chevron.right", "go-next-symbolic" },
    { "checkmark.square.fill", "checkbox-checked-symbolic" },
    { "square", "checkbox-symbolic" },
    { "face.smiling", "emoji-people-symbolic" },
    { "textformat", "format-text-plaintext-symbolic" },
    { "eye", "view-reveal-symbolic" },
} };

// Platforms without a desktop theme (offscreen, bare X servers) search no icon folders.
void findThemes()
{
    // The static initialiser runs the lambda on the first call and skips it afterwards. Theme
    // settings the application changes later are therefore left alone.
    static const bool found = [] {
        // Paths Qt already knows keep their place and so their priority; the shared data folders
        // are appended only where they are missing.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList shared = QStandardPaths::locateAll(
            QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
        for (const QString& path : shared) {
            if (!paths.contains(path))
                paths << path;
        }
        QIcon::setThemeSearchPaths(paths);
        // Without a theme of its own the application would find none.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        // hicolor is searched last in any case.
        const QString fallback = QIcon::fallbackThemeName();
        // An empty fallback or plain hicolor is replaced, while a fallback that was chosen
        // deliberately stays.
        if (fallback.isEmpty() || fallback == QStringLiteral("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    // The variable exists only to run the lambda once, so this quiets the unused warning.
    Q_UNUSED(found);
}

} // namespace

// A linear, case-sensitive search. "gearshape" gives "emblem-system-symbolic", while a name that
// isn't in the table comes back unchanged, so callers can also pass a theme icon name directly.
QString themeName(const QString& symbol)
{
    for (const auto& [name, icon] : table) {
        if (symbol == QLatin1String(name))
            return QString::fromLatin1(icon);
    }
    return symbol;
}

QStringList known()
{
    QStringList names;
    for (const auto& entry : table)
        names << QString::fromLatin1(entry.first);
    return names;
}

QPixmap pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    // Must come before fromTheme, which would otherwise search without the added folders and the
    // fallback theme.
    findThemes();
    const QIcon icon = QIcon::fromTheme(themeName(symbol));
    if (icon.isNull())
        return {};
    const QSize extent(size, size);
    // The size is in logical pixels: 16 at a ratio of 2 asks for an image of 32 device pixels. The
    // pixmap carries its ratio, so the painter below also works in logical units.
    QPixmap pixmap = icon.pixmap(extent, devicePixelRatio);
    if (pixmap.isNull())
        return {};
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha already in the pixmap and takes the colour from the fill, so the
    // icon's shape and smooth edges survive while its own colours are lost. Transparent parts stay
    // transparent, and a translucent colour makes the whole icon translucent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), extent), color);
    return pixmap;
}

// Renders the symbol for standard and double-density screens, and Qt picks the closer match when
// it paints. The colour is baked in, so a caller has to ask for a new icon when its colour
// changes.
QIcon icon(const QString& symbol, int size, const QColor& color)
{
    QIcon tinted;
    for (const qreal ratio : { 1.0, 2.0 }) {
        const QPixmap normal = pixmap(symbol, size, color, ratio);
        // If either density has no pixmap, the whole result is an empty icon, not one with a
        // density missing.
        if (normal.isNull())
            return {};
        tinted.addPixmap(normal, QIcon::Normal);
        QColor dimmed = color;
        // The disabled look scales the colour's own alpha: 1.0 becomes 0.6, and 0.5 becomes 0.3.
        dimmed.setAlphaF(color.alphaF() * 0.6f);
        tinted.addPixmap(pixmap(symbol, size, dimmed, ratio), QIcon::Disabled);
    }
    return tinted;
}

} // namespace cantomelle::Symbols
