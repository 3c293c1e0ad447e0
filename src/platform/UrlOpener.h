#pragma once

// The one way a link or a file is handed to the desktop. Only http and https links are opened,
// and local files and folders inside the application's own folders (its data folder, its private
// temporary folder, its log folder): files this application wrote. Anything else (another scheme
// such as javascript: or data:, a file elsewhere, text that is no address) is logged with the
// reason and not opened. Links that come from servers (an upload's link, a delete page) go through
// openLink(), which takes no local files at all.
//
// The desktop form starts the user's handler (only in a program with a desktop: headless tools
// open nothing); with $SV_BROWSER_LOG set (headless runs and tests) each address is appended to
// that file as one line instead. Tests install a recording opener with setShared().

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace sv {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Empty when the address may be opened, else why not (in the log's words).
    static QString refusal(const QUrl& url, bool localFilesAllowed = true);
    // The folders whose files count as the application's own.
    static QStringList ownFolders();

    // Opens the address when refusal() allows it; false, and a log line saying why, when not.
    bool open(const QUrl& url);
    bool open(const QString& url);
    // A link from a server: http and https only.
    bool openLink(const QString& url);

    // The opener of the running application (a desktop opener unless setShared() put another).
    static std::shared_ptr<UrlOpener> shared();
    static void setShared(std::shared_ptr<UrlOpener> opener);

protected:
    // Hands an allowed address to the desktop; false when that failed.
    virtual bool launch(const QUrl& url) = 0;

private:
    bool openChecked(const QUrl& url, bool localFilesAllowed);
};

// The desktop's handler (or $SV_BROWSER_LOG).
class DesktopUrlOpener : public UrlOpener {
protected:
    bool launch(const QUrl& url) override;
};

} // namespace sv
