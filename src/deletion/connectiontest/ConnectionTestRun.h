#pragma once

// One run of a connection test: the record under test, its secrets (typed ones first, then the
// keyring), an abort flag and the reports. A test runs in a context of its own rather than in
// an upload's: `abortUpload` only sets its flag, and nothing of a running upload (`isUploading`,
// `queue`, `aborted`) is ever written.
//
// Every report goes out as `testProgressNotification` with the keys `progressText`, `failure`,
// `success` and `originalError`, plus `testId` (the same for every report of one run, so the
// reports of tests that run side by side can be told apart) and, in a success report, `url`.
// A run posts at most one final report (success or failure); a second one is dropped and
// logged.

#include "platform/Dict.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

class ScopedObserver;

// Secrets typed into a page before they are saved: keyring account → secret.
using SecretOverlay = QHash<QString, QString>;

// How a report changes the status-item icon.
enum class ReportIcon {
    None,   // no change
    Fixed,  // "menu-success" / "menu-error"
    Themed, // the name for the panel's appearance (iconNamer())
};

class ConnectionTestRun {
public:
    using IconNamer = std::function<QString(const QString& state)>;

    static std::shared_ptr<ConnectionTestRun> create(Dict record, SecretOverlay overlay = {});
    ~ConnectionTestRun();
    ConnectionTestRun(const ConnectionTestRun&) = delete;
    ConnectionTestRun& operator=(const ConnectionTestRun&) = delete;

    QString testId() const { return m_testId; }
    const Dict& record() const { return m_record; }
    QString connectionKey() const;
    QString uploadMethod() const;
    QString field(const char* name) const;
    bool flag(const char* name) const;
    const SecretOverlay& overlay() const { return m_overlay; }
    // The secret of the keyring account "connection-<key>-<word>"; empty when there is none.
    QString secret(const QString& word) const;

    bool isAborted() const { return m_aborted.load(); }
    void setAborted() { m_aborted = true; }

    // A local copy of the resource test-connection.<extension> ("html" or "png") under that
    // name in a private folder, removed when the run ends; empty (and logged) when it cannot be
    // made.
    QString testFile(const QString& extension);

    void progress(const QString& text) const;
    // `originalError` absent: the report has no such key.
    void fail(const QString& text, const std::optional<QString>& originalError = std::nullopt,
              ReportIcon icon = ReportIcon::Themed);
    // Posts the success report and puts `url` on the clipboard as plain text (main thread).
    void succeed(const QString& url, ReportIcon icon = ReportIcon::Themed);
    // A success report with its own sentence and no link; the clipboard is left alone.
    void succeedWithoutLink(const QString& text, ReportIcon icon = ReportIcon::Themed);
    bool ended() const { return m_ended.load(); }

    // The clean-up of a test: `reloadPopover`, and `updateMenuBarIcon` after an abort, on the
    // main queue; once.
    void cleanup();

    // Posts `updateMenuBarIcon` on the main queue.
    static void resetIcon();
    static void postIcon(const QString& state, ReportIcon icon);
    // The application installs the themed icon names; without it they are the fixed ones.
    static void setIconNamer(IconNamer namer);

    // The success sentence every step reports.
    static QString successText();

private:
    ConnectionTestRun(Dict record, SecretOverlay overlay);
    void post(Dict userInfo) const;

    QString m_testId;
    Dict m_record;
    SecretOverlay m_overlay;
    std::atomic<bool> m_aborted{false};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_cleanedUp{false};
    std::unique_ptr<ScopedObserver> m_abortObserver;
    std::mutex m_mutex;
    QStringList m_folders;
};

} // namespace sv
