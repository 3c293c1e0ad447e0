#pragma once

// Removes secrets from log text before it is written anywhere. Every recognised secret is
// replaced by "<redacted>"; the text around it (key names, URL paths, header names, the
// authorisation scheme) stays so that the line remains useful.
//
// Recognised forms:
// - private key blocks "-----BEGIN … PRIVATE KEY-----" (also PGP "PRIVATE KEY BLOCK"): the body
//   up to the matching END line, or to the end of the text when the END line is missing;
// - "scheme://user:password@host": the password;
// - Azure SAS queries: from "sv=" through the "sig=" parameter and the rest of that query;
// - "#dec=" link fragments (the decryption key of an encrypted upload);
// - JSON Web Tokens ("eyJ….….…") and "Bearer <token>" anywhere in the text;
// - key/value pairs whose key is sensitive, in the forms key=value, key = value; (property-list
//   descriptions), "key": "value" / 'key': 'value' (JSON, also with escaped quotes),
//   <key>key</key><string>value</string> (XML property lists), and for header names
//   "Name: value" to the end of the line. Sensitive keys are compared without case
//   and without "-", "_" and "." and are:
//     * any key ending in password, passwd, passphrase, secret, token, apikey, appkey,
//       applicationkey, accountkey, secretkey, privatekey, encryptionkey, signingkey,
//       sessionkey, masterkey, signature, credential, credentials, deletehash, verifier or
//       authorization (so "refresh_token", "X-Amz-Signature", "X-Amz-Credential",
//       "X-Amz-Security-Token", "client_secret", "deleteHash", "code_verifier" are covered);
//     * exactly "pass", "sig", "awsaccesskeyid", "cookie" and "setcookie";
//     * "key" only as a URL query parameter (after "?" or "&"), because elsewhere it names
//       ordinary identifiers such as a connection key.
//   Unquoted "Name: value" is only treated as a secret when the value is quoted or the name is
//   Authorization, Proxy-Authorization, Cookie, Set-Cookie or a hyphenated sensitive header
//   (X-Api-Key, X-Auth-Token…; then the rest of the line is the value), so prose such as
//   "Could not read password: item not found" is kept. For Authorization values the scheme
//   (Basic, Bearer, AWS4-HMAC-SHA256, …) is kept. An unquoted value ends at white space or
//   one of & , ; " ' < > (and } ] after a quoted key); JSON null, true and false are kept.
// Words that merely contain these names ("passport", "bypass", "keyboard", "tokens",
// "token_type", "secretary") are not keys of a secret and are left alone.

#include <QString>

namespace sv {

class LogRedactor {
public:
    static QString redact(const QString& text);
    static inline const QString kReplacement = QStringLiteral("<redacted>");
};

} // namespace sv
