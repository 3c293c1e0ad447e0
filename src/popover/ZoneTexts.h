#pragma once

// The titles of the drop zone and the radial drop panel, by which window managers and tests
// find them.

#include <QString>

namespace sv::zonetexts {

inline QString zoneWindowTitle() {
    return QStringLiteral("Skyvessel Drop Zone");
}
inline QString radialPanelTitle() {
    return QStringLiteral("Skyvessel Drop Panel");
}
inline QString radialUpload() {
    return QStringLiteral("Upload");
}
inline QString radialDrop() {
    return QStringLiteral("Drop");
}

} // namespace sv::zonetexts
