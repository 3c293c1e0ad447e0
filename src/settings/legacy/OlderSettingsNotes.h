#pragma once

// The notice the older settings window posts (no object, no user info).

#include <QString>

namespace sv::notes {

// The window switches panes: the landing-page pane closes its preview.
inline const QString closeLandingPagePreviewPopover = QStringLiteral("closeLandingPagePreviewPopover");

} // namespace sv::notes
