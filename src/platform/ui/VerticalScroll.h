#pragma once

// A scroll area that scrolls up and down only, as a settings page does: no horizontal scroll
// bar, its content as wide as its viewport, and the area itself never narrower than what its
// content needs (so the window widens instead, within the screen, and nothing is cut at the
// side). The content's labels wrap and its rows reflow to fit.

class QScrollArea;

namespace sv {

void scrollVerticallyOnly(QScrollArea* area);

} // namespace sv
