#pragma once
// The end of the process after a normal quit. Once the program has put away everything of its own
// (the event loop left, the history closed, the log written, main's objects gone), what the
// application object would still do on its way out (close the windows and the display
// connection, stop Qt's threads, free its caches) takes longer than a start and changes nothing
// that the system does not undo when the process ends: the process ends there and then instead.
// Qt's own ending still runs where it matters: while this program owns the clipboard or the
// selection (a clipboard manager takes them over from it), and in a build with AddressSanitizer
// (its leak check runs at exit). Work still running on the thread pools and the activity log's
// last recordings are waited for first, as their owners' destructors would.
namespace sv::quickexit {

// Made right after the application object: the end happens when that object goes, after the
// clean-up routines registered with Qt have run.
void install();
// The exit code of a normal end, given just before main returns it: only then does the process
// end early (an error on the way up ends as ever).
void allow(int code);

} // namespace sv::quickexit
