#pragma once

// Chromium without a window, as a visitor of a published page: a new, empty profile, none of
// its own traffic (updates, sync, QUIC, a proxy), and the sandbox off only for root, which
// Chromium refuses to sandbox. It renders the page into a picture, so that style sheets,
// backgrounds and fonts are loaded as for a person looking at it.

#include "ProcessRun.h"

#include <QStandardPaths>
#include <QString>
#include <unistd.h>

namespace sv::test {

// The program on PATH; empty when Chromium is not installed.
inline QString chromiumProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// Opens `url` once with the profile folder `profile` (which must not exist yet) and writes
// what it shows to `picture`.
inline ProcessRun visitWithChromium(const QString& url, const QString& profile,
                                    const QString& picture) {
    QStringList arguments{"--headless",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--no-proxy-server",
                          "--user-data-dir=" + profile,
                          "--window-size=1024,2000",
                          "--screenshot=" + picture};
    if (::geteuid() == 0)
        arguments << "--no-sandbox";
    arguments << url;
    return runProcess(chromiumProgram(), arguments);
}

} // namespace sv::test
