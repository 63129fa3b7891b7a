/*
 * Builds the fixed table that gives desktop applications and websites their cleanup style, and the
 * set of browser bundle identifiers. Small factory functions turn each row into an AppStyleRule,
 * filling in either bundle identifiers or hosts and deriving the rule's id from the first of them.
 * Both tables are function-local statics, so they are built on first use and from then on handed
 * out by const reference.
 */
#include "personalize/AppStyleRule.h"

namespace cantomelle {

namespace {

using Fields = AppStyleRule::Fields;
using S = CleanupStyle;

// The notes are shared between rows, so an edit here changes the text of each rule that names the
// constant: this one serves Mail, Gmail and Outlook on the web.
constexpr const char* noteA = "Message body only. Address, subject and search fields stay as heard.";
constexpr const char* noteB = "Message body only. Address and subject fields stay as heard.";
constexpr const char* noteC = "The message composer. Other T3 Code fields use Light cleanup.";
constexpr const char* noteD = "Posts and comments. Search and other single-line fields use Light cleanup.";
constexpr const char* noteE = "Captions and comments. Search and other single-line fields use Light cleanup.";
constexpr const char* noteF = "The post composer. Search and other single-line fields use Light cleanup.";
constexpr const char* noteG = "Comments and descriptions. Search and other single-line fields use Light cleanup.";
// The escapes are curly quotation marks. noteText decodes the literal as UTF-8, so narrow strings
// have to be compiled in that encoding.
constexpr const char* noteH =
    "Literal: saved words, snippets and take-backs still apply and \u201Cum\u201D is removed, but the AI never "
    "rewords, so commands and code stay as you said them.";

// A null pointer becomes nullopt, which keeps a rule without a note distinct from one whose note
// is an empty string.
std::optional<QString> noteText(const char* note)
{
    return note ? std::optional(QString::fromUtf8(note)) : std::nullopt;
}

// The first bundle identifier becomes the id, so the order of the list matters:
// {"com.microsoft.teams2", "com.microsoft.teams"} gives the id "com.microsoft.teams2", and putting
// another identifier in front would change it. The list must not be empty, because first() needs
// an element.
AppStyleRule app(const char* name, S style, QStringList bundleIDs, Fields fields = Fields::all(),
                    const char* note = nullptr)
{
    // Copied before the list is moved into the rule; after the move the list may already be empty.
    const QString id = bundleIDs.first();
    return {id, QString::fromUtf8(name), AppStyleRule::Kind::app, style, std::move(bundleIDs), {}, fields,
            noteText(note), false};
}

// The "web:" prefix keeps website ids apart from application ids, which are bare bundle
// identifiers: the Gmail row gets "web:mail.google.com". The list of bundle identifiers stays
// empty here, and the hosts must hold at least one entry.
AppStyleRule website(const char* name, S style, QStringList hosts, Fields fields = Fields::all(),
                        const char* note = nullptr)
{
    const QString id = QStringLiteral("web:") + hosts.first();
    return {id, QString::fromUtf8(name), AppStyleRule::Kind::website, style, {}, std::move(hosts), fields,
            noteText(note), false};
}

// Code editors and terminals: delivered without model rewording.
AppStyleRule literalApp(const char* name, QStringList bundleIDs)
{
    AppStyleRule rule = app(name, S::light, std::move(bundleIDs), Fields::all(), noteH);
    // app() has no parameter for this flag, so it is set on the finished rule.
    rule.literal = true;
    return rule;
}

// No two rows begin with the same identifier or host, so the derived ids are distinct; a new row
// has to keep to that if ids are to tell rules apart. The JetBrains entry ends in ".*", so plain
// equality with a real bundle identifier would not find it.
std::vector<AppStyleRule> makeRules()
{
    // The argument is the only difference between the two body-only sets: unchanged goes with the
    // mail rows, light with the social ones.
    const Fields bodyAsHeard = Fields::bodyOnly(S::unchanged);
    const Fields bodyLight = Fields::bodyOnly(S::light);
    return {
        app("Mail", S::email, {"com.apple.mail"}, bodyAsHeard, noteA),
        app("Outlook", S::email, {"com.microsoft.Outlook"}, Fields::all(), noteB),
        website("Gmail", S::email, {"mail.google.com"}, bodyAsHeard, noteA),
        website("Outlook on the web", S::email, {"outlook.live.com", "outlook.office.com", "outlook.office365.com"},
                bodyAsHeard, noteA),

        app("Messages", S::message, {"com.apple.MobileSMS"}),
        app("Slack", S::message, {"com.tinyspeck.slackmacgap"}),
        website("Slack on the web", S::message, {"app.slack.com"}),
        app("WhatsApp", S::message, {"net.whatsapp.WhatsApp", "desktop.WhatsApp"}),
        website("WhatsApp on the web", S::message, {"web.whatsapp.com"}),
        app("Discord", S::message, {"com.hnc.Discord"}),
        website("Discord on the web", S::message, {"discord.com"}),
        app("Microsoft Teams", S::message, {"com.microsoft.teams2", "com.microsoft.teams"}),
        website("Teams on the web", S::message, {"teams.microsoft.com", "teams.live.com"}),
        app("T3 Code", S::message, {"com.t3tools.t3code"}, Fields::all(), noteC),
        app("Claude", S::message, {"com.anthropic.claudefordesktop"}),
        website("Claude on the web", S::message, {"claude.ai"}),
        app("ChatGPT", S::message, {"com.openai.chat", "com.openai.codex"}),
        website("ChatGPT on the web", S::message, {"chatgpt.com", "chat.openai.com"}),

        app("Notes", S::notes, {"com.apple.Notes"}),
        app("Obsidian", S::notes, {"md.obsidian"}),
        app("Notion", S::notes, {"notion.id"}),
        website("Notion on the web", S::notes, {"notion.so", "notion.com"}),
        app("Bear", S::notes, {"net.shinyfrog.bear"}),

        website("Facebook", S::social, {"facebook.com", "fb.com"}, bodyLight, noteD),
        website("Instagram", S::social, {"instagram.com"}, bodyLight, noteE),
        website("X", S::social, {"x.com", "twitter.com"}, bodyLight, noteF),
        website("LinkedIn", S::social, {"linkedin.com"}, bodyLight, noteF),
        website("Threads", S::social, {"threads.com", "threads.net"}, bodyLight, noteF),
        website("Bluesky", S::social, {"bsky.app"}, bodyLight, noteF),
        website("Reddit", S::social, {"reddit.com"}, bodyLight, noteD),
        website("TikTok", S::social, {"tiktok.com"}, bodyLight, noteE),
        website("YouTube", S::social, {"youtube.com"}, bodyLight, noteG),

        literalApp("Xcode", {"com.apple.dt.Xcode"}),
        literalApp("Visual Studio Code", {"com.microsoft.VSCode", "com.microsoft.VSCodeInsiders"}),
        literalApp("Cursor", {"com.todesktop.230313mzl4w4u92"}),
        literalApp("Windsurf", {"com.exafunction.windsurf"}),
        literalApp("Zed", {"dev.zed.Zed", "dev.zed.Zed-Preview"}),
        literalApp("Sublime Text", {"com.sublimetext.4", "com.sublimetext.3"}),
        literalApp("Nova", {"com.panic.Nova"}),
        literalApp("JetBrains IDEs", {"com.jetbrains.*"}),
        literalApp("Terminal", {"com.apple.Terminal"}),
        literalApp("iTerm2", {"com.googlecode.iterm2"}),
        literalApp("Warp", {"dev.warp.Warp-Stable", "dev.warp.Warp"}),
        literalApp("Ghostty", {"com.mitchellh.ghostty"}),
        literalApp("kitty", {"net.kovidgoyal.kitty"}),
        literalApp("Alacritty", {"org.alacritty", "io.alacritty"}),
    };
}

} // namespace

const std::vector<AppStyleRule>& AppStyleRule::builtInRules()
{
    // Initialised once, even when several threads make the first call together, so references
    // given out stay valid.
    static const std::vector<AppStyleRule> rules = makeRules();
    return rules;
}

const QSet<QString>& AppStyleRule::browserBundleIDs()
{
    // Lookup in the set is exact and case-sensitive, so a browser's beta or preview channel needs
    // its own entry.
    static const QSet<QString> browsers = {
        QStringLiteral("com.apple.Safari"),
        QStringLiteral("com.apple.SafariTechnologyPreview"),
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("com.google.Chrome.beta"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("company.thebrowser.Browser"),
        QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.vivaldi.Vivaldi"),
        QStringLiteral("com.operasoftware.Opera"),
    };
    return browsers;
}

} // namespace cantomelle
