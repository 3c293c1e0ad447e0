#pragma once

// What the user allowed other applications to do with the control scheme's actions without
// being asked ("Allow Always"): one caller and one action each, and for an upload only the files
// of one folder. A grant counts only while "Let other applications control Skyvessel" is on
// (`externalAppIsAllowedToControlSkyvessel`, encrypted defaults); answering a prompt never
// switches it on, and while it is off every request asks and none offers "Allow Always".
//
// Stored in the plain defaults as `externalAppIsAllowedToControlSkyvessel_allowedActions`, a
// list of {"caller": identifier, "action": action} with "folder": the folder's real path for an
// upload. The earlier list of identifiers (`…_allowedBundleIdentifiers`) is still read: each of
// its callers may run every action but the upload, except this application's own programs,
// which used to be taken for the caller and allow nothing.
//
// Never granted, so always asked: a caller that is not identified or is one of this
// application's own programs, an action this does not know, the upload of a folder or of a file
// in the home folder itself, in a folder above it, in a hidden folder or at the top of the file
// system.

#include "app/entry/CallerIdentity.h"

#include <QString>

namespace sv {

struct ControlRequest {
    CallerIdentity caller;
    QString action; // controlgrants::actionOf
    QString file;   // the upload's file as the link gives it
};

namespace controlgrants {

// The action of a control URL's path: "upload" for every path that begins "/action/upload",
// "capture-fullscreen", "capture-selection", "capture-pretty", "capture-recording" and
// "shorten-url" for theirs; empty for any other path.
QString actionOf(const QString& path);

// True when the request runs without asking.
bool allows(const ControlRequest& request);
// True when the prompt for the request may offer "Allow Always".
bool mayAllowAlways(const ControlRequest& request);
// True when "Allow Always" is kept from the prompt only by the switch being off.
bool offeredOnceSwitchedOn(const ControlRequest& request);
// Remembers the request's caller for its action (for an upload, for the file's folder); nothing
// when it may not be allowed always. The switch stays as it is.
void allowAlways(const ControlRequest& request);

// The folder an "Allow Always" for an upload of `file` covers (a real path), or empty when none.
QString uploadFolder(const QString& file);

// Removes every grant, of both forms.
void reset();

} // namespace controlgrants

} // namespace sv
