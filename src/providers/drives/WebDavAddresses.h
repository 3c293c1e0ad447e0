#pragma once

// The addresses the WebDAV family uses, one setting each (standard user defaults) with the real
// value as default: the Fastmail Files WebDAV host (no scheme; an explicit port may follow the
// host) and the help site whose articles the connection pages open.

#include "transports/ProviderHosts.h"

#include <QString>

namespace sv::webdavaddresses {

using Address = providerhosts::Host;

const Address& fastmailFilesHost();
const Address& helpSite();

// A setting's value is read with providerhosts::value (its default when unset or empty).

// The help article of a connection type ("webdav", "fastmail", "nextcloud"): the help site
// followed by the article's path; empty for another type.
QString helpArticle(const QString& uploadMethod);

} // namespace sv::webdavaddresses
