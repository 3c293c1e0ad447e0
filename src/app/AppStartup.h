#pragma once

// The start-up steps that the stores need. run() takes them in the order svtool and the tests
// rely on; the application's delegate calls the same steps one by one in its own sequence.

#include "platform/Error.h"

#include <QString>
#include <future>

namespace sv {

class Keyring;

struct StartupReport {
    QString applicationFolder;
    QString defaultsFile;
    QString logFolder;
};

class AppStartup {
public:
    // What the process sets before its application object is made: the offscreen platform where
    // there is no display, and the open-file limit raised. Qt's own limits stay as they are: a
    // glyph cache raised past its 64 pixels draws larger text blank.
    static void prepareProcess();
    // The encrypted store gets its secret before anything reads a connection; an Error when the
    // secret cannot be had (the keyring is unreachable).
    static Status keySecureDefaults(Keyring& keyring);
    // The same with the application secret looked up already (lookUpApplicationSecret()).
    static Status keySecureDefaults(const Result<QString>& secret);
    // Starts looking up (or making) the application secret on a thread of its own, so that the
    // keyring's answer can come while the tray icon is set up.
    static std::shared_future<Result<QString>> lookUpApplicationSecret(Keyring& keyring);
    // `isUploading` cleared and flushed: an upload running when the process ended never resumes.
    static void clearUploadingFlag();
    // The values registered at every start; every other key reads as empty.
    static void registerDefaults();
    // Queued uploads never survive a restart; the coordinator forgets its waiting files, and
    // what encrypted uploads of the earlier run left behind is removed.
    static void emptyUploadQueue();
    // The console and the rotating files under the log folder.
    static void setUpLogging();
    // A settings file that could not be read was set aside by the first write of this start:
    // one alert says where the old settings went (the next start finds a readable file and
    // says nothing).
    static void announceSetAsideSettings();
    // The same for a damaged upload history, which the history set aside when it opened (with
    // how many of its uploads were carried over into the new one).
    static void announceSetAsideHistory();
    // A history that can only be read: one alert at start names the file and what to do; the
    // uploads after it say in their result that they were not kept.
    static void announceReadOnlyHistory();
    // The end of every upload: the history opened, the END stage and the user notification
    // installed, every transport's branch registered. Part of run(); svtool calls it alone.
    static void installUploadEnd();
    // Usage analytics when allowed, and the launch counted.
    static void startAnalytics();
    // Where the data, the settings and the logs live.
    static Result<StartupReport> report();

    // Every step above, in order.
    static Result<StartupReport> run(Keyring& keyring);
};

} // namespace sv
