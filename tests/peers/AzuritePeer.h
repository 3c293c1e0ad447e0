#pragma once

// Azurite's blob service (npm, installed in tests/peers by scripts/setup) on a free loopback
// port, its data in the peer's temporary folder, telemetry off. Path-style addressing with the
// well-known development account: blobEndpoint() is "http://127.0.0.1:port/devstoreaccount1".
// Requests are checked with Shared Key or SAS signatures made from accountKey().

#include "PeerProcess.h"

namespace sv::test {

class AzuritePeer : public PeerProcess {
public:
    AzuritePeer();

    Status start();

    QString accountName() const;
    QString accountKey() const; // base64, as the service's portal shows it
    QString blobEndpoint() const;
    // "DefaultEndpointsProtocol=http;AccountName=…;AccountKey=…;BlobEndpoint=…;"
    QString connectionString() const;
    QString dataFolder() const;

private:
    Result<Launch> prepare(quint16 port);
};

} // namespace sv::test
