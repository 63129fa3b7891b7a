#pragma once

#include <QUrl>

#include <functional>
#include <vector>

namespace cantomelle {

// The one way an opened "cantomelle:" link takes: each hook may take it (the account's web
// sign-in), then the handler does (the workspace). Main thread only.
class UrlRoute {
public:
    static inline const QString scheme = QStringLiteral("cantomelle");

    // True when the hook took the link.
    using Hook = std::function<bool(const QUrl& url)>;
    using Handler = std::function<void(const QUrl& url)>;

    void addHook(Hook hook) { m_hooks.push_back(std::move(hook)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // The links among launch arguments: ours, and file URLs (a file manager opens a recording
    // with one). Other arguments are not links of ours.
    static std::vector<QUrl> linksIn(const QStringList& arguments);
    // The arguments with each one that names a file (a path typed in a terminal, relative to
    // this process's folder) given as that file's URL, so that a running instance it is
    // handed to opens the same file, or says why it cannot: also a path to nothing, or to no
    // regular file, is a file to open.
    static QStringList withFileUrls(const QStringList& arguments);

    // False when nothing took the link.
    bool open(const QUrl& url) const;

private:
    std::vector<Hook> m_hooks;
    Handler m_handler;
};

} // namespace cantomelle
