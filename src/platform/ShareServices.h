#pragma once

// The desktop's ways of sharing a web link. On Linux that is the mail composer through
// xdg-email, offered when it is installed; nothing else is offered. The link reaches the program
// as one argument of its own, never through a shell.

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

namespace sv {

struct ShareService {
    QString identifier; // "email"
    QString title;      // "Email Link…"
    bool operator==(const ShareService&) const = default;
};

class ShareServices {
public:
    virtual ~ShareServices() = default;
    // The services that can take the link. May block (a PATH lookup): call it off the main
    // thread.
    virtual QList<ShareService> servicesFor(const QUrl& link) const;
    // Hands the link to the service; returns once the program was started.
    virtual Status share(const QString& identifier, const QUrl& link) const;

    static std::shared_ptr<ShareServices> shared();
    static void setShared(std::shared_ptr<ShareServices> services);
};

} // namespace sv
