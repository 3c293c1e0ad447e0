#pragma once

// The fields of the WebDAV-family connection pages: "WizardWebdav", "WizardFastmail" and
// "WizardNextcloud". A model holds the page's fields, fills them from a record being edited
// (the password only when the keyring holds one), checks them, and writes them into the page's
// record. The password is not written anywhere: the page stages it, and the page base stores
// record and password only after a successful connection test.
//
//   WebDAV     server (URL), user, password (may be empty), public URL
//   Fastmail   folder on the Fastmail Files host (in the server field), user, password, public URL
//   Nextcloud  server (URL), user, password, folder (may be empty), chunked uploads
//
// A new record gets `name` (the server text), `created`, `key` (a new UUID), `uploadMethod` and
// `sortIndex` (the number of stored connections); an edited one keeps them.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <optional>

namespace sv {

class WebDavPageModel {
public:
    enum class Kind { WebDav, Fastmail, Nextcloud };

    explicit WebDavPageModel(Kind kind);
    // The model of a page name ("WizardWebdav", "WizardFastmail", "WizardNextcloud").
    static std::optional<Kind> kindForPage(const QString& pageName);

    Kind kind() const { return m_kind; }
    QString pageName() const;
    QString uploadMethod() const;

    // Edit mode: a copy of `record` becomes the connection, and the fields are filled from it.
    void initWithConnection(const Dict& record);
    const Dict& connection() const { return m_connection; }

    QString server, username, password, url, folder;
    bool chunked = false;

    // The required fields hold text; otherwise the warning "Required credentials are
    // missing." (button "OK") and false.
    bool validateInput() const;
    // Writes the fields into the connection (a new record when there is none); the keyring and
    // the connection store are left alone.
    void save();

    // The page's help article (a setting's site and the article's path).
    QString helpUrl() const;

private:
    Kind m_kind;
    Dict m_connection;
};

} // namespace sv
