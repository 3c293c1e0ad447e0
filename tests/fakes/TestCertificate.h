#pragma once

// A self-signed certificate for TLS test servers, made with the openssl program: valid for the
// address 127.0.0.1 and the name localhost, with an unencrypted RSA key beside it.

#include <QString>
#include <optional>

namespace sv::test {

struct TestCertificate {
    QString certificatePath; // PEM; also usable as the CA bundle that trusts it
    QString keyPath;         // PEM
};

// Writes cert.pem and key.pem into `folder` (created when missing). nullopt when openssl
// failed; `error` then holds its output.
std::optional<TestCertificate> makeSelfSignedCertificate(const QString& folder,
                                                         QString* error = nullptr);

} // namespace sv::test
