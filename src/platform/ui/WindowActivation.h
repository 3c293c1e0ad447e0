#pragma once

// Raising a window for a request that came from another start of the program, with the token
// the desktop gave that start, so the desktop raises it (and ends the launcher's "starting"
// feedback) instead of showing "is ready". On X11 the token is a startup-notification ID: the
// window gets it as _NET_STARTUP_ID, is activated with its time stamp, and the sequence is ended
// with its "remove" message. On Wayland it is an xdg-activation token, which Qt uses for the next
// activation when it stands in XDG_ACTIVATION_TOKEN.
//
// A token waits for the first window raised after it arrived; one nobody used within a few
// seconds still ends its startup sequence, so the launcher stops waiting.

#include <QString>

class QWidget;

namespace sv::windowactivation {

void setPending(const QString& startupId, const QString& xdgToken);
bool hasPending();
// Before the window is shown: gives it the pending startup ID.
void prepare(QWidget* window);
// After it was shown: raises and activates it, with the pending token when there is one (which
// is then used up).
void activate(QWidget* window);

} // namespace sv::windowactivation
