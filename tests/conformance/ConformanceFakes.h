#pragma once

// The conformance drivers of the services that cannot be reached here: the project's fakes of
// their documented APIs on loopback, reached through the address settings the clients read.

#include "ConformanceDriveFakes.h"
#include "ConformanceStoreFakes.h"
#include "ConformanceTable.h"

namespace sv::test::conformance::peers {

inline std::unique_ptr<PeerDriver> makeFake(Peer peer) {
    switch (peer) {
    case Peer::FakeDropbox: return std::make_unique<Dropbox>();
    case Peer::FakeKoofr: return std::make_unique<Koofr>();
    case Peer::FakeKDrive: return std::make_unique<KDrive>();
    case Peer::FakeMicrosoft: return oneDrive();
    case Peer::FakeGoogleDrive: return googleDrive();
    case Peer::FakeBox: return box();
    case Peer::FakeB2: return std::make_unique<B2>();
    case Peer::FakeGoogleCloudStorage: return std::make_unique<GoogleCloud>();
    case Peer::FakeRackspace: return std::make_unique<Rackspace>();
    case Peer::FakeBunnyStorage: return std::make_unique<Bunny>();
    case Peer::FakeNextcloud: return std::make_unique<Nextcloud>();
    default: break;
    }
    return nullptr;
}

} // namespace sv::test::conformance::peers
