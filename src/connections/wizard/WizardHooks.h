#pragma once

// What the connection wizard needs of the application shell, installed by the application at
// start (this library does not link it): the file import, the version for the sidebar, and a
// scheduler for the short waits of the pages (tests install one they drive). Without an
// installed hook the import only logs and the version reads as empty.

#include <QString>
#include <functional>

namespace sv::wizardhooks {

using Import = std::function<void()>; // import a connection file, asking for it
using Schedule = std::function<void(int milliseconds, std::function<void()> job)>;

struct Version {
    QString shortVersion;
    QString buildNumber;
};

void setImportConnection(Import import);
void importConnection();
// Imports the connection file at `path`, asking for its passphrase (the sync folder's import).
void setImportConnectionFile(std::function<void(const QString& path)> import);
void importConnectionFile(const QString& path);

void setVersion(Version version);
Version version();

// The flags the wizard was opened with: `skipSuccess` (kept from the first opening) and
// `wizardOrNoWizard` (the latest opening's); both NO without a hook.
struct Flags {
    bool skipSuccess = false;
    bool wizardOrNoWizard = false;
};
void setFlags(std::function<Flags()> flags);
Flags flags();

// Runs `job` after `milliseconds` on the main thread; the default uses the event loop.
void setScheduler(Schedule schedule);
void schedule(int milliseconds, std::function<void()> job);

// Opens the application's diagnostics window (a page's troubleshooting action); without a hook
// it only logs.
void setOpenDiagnostics(std::function<void()> open);
void openDiagnostics();

} // namespace sv::wizardhooks
