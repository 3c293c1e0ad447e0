#pragma once

// Every test process runs in a fresh temporary HOME with its own XDG folders; the test main
// sets them up before any test code runs and removes them afterwards.

#include <QString>
#include <functional>

namespace sv::test {

// The temporary HOME of this test process.
QString home();
// A new empty folder inside the temporary HOME.
QString makeFolder(const QString& name);
// Writes `bytes` to a file inside the temporary HOME (folders created) and returns its path.
QString writeFile(const QString& relativePath, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The repository's source folder (tests/data lives below it).
QString sourceDir();
QString binaryDir();
// The configuration of a session bus of the tests' own (`dbus-daemon --config-file`): it starts
// none of the services installed on the machine.
QString sessionBusConfig();
// Path of a built program (svtool, skyvessel) in the build tree.
QString programPath(const QString& name);
// Runs the event loop until `condition` holds or `timeoutMs` passed; true when it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace sv::test
