#pragma once

// The start-up steps of the outside entry points: the D-Bus interface (in place of the Services
// menu and the Shortcuts action) and the local HTTP endpoint. Each runs once per process; a
// later call keeps what the first one set up.

namespace sv {

class LocalHttpEndpoint;

namespace entrypoints {

void installServicesProvider();
// The endpoint listens on 127.0.0.1, port 34344 unless the setting `localEndpointPort` or the
// environment's SV_LOCAL_ENDPOINT_PORT says otherwise ("off" runs none).
void setUpWebserver();
LocalHttpEndpoint* webServer();

} // namespace entrypoints
} // namespace sv
