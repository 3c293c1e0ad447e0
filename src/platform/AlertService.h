#pragma once

// Alerts are queued and shown one at a time, without a nested event loop: the caller goes on in
// the completion, which runs on the main thread once the user (or the answers file) picked a
// button. show() may be called from any thread.
//
// Headless (tests, svtool, the offscreen platform, or whenever SV_ALERT_LOG is set) every alert
// is appended as one JSON line to the file named by $SV_ALERT_LOG and answered from the file
// named by $SV_ALERT_ANSWERS; see HeadlessAlertService.h. The widget form lives in
// platform/ui/WidgetAlertService.h and is installed by the application at start-up.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace sv {

enum class AlertStyle { Informational, Warning, Critical };

struct Alert {
    QString title;       // the message text, shown in bold
    QString text;        // the informative text below it
    QStringList buttons; // none, or a lone "Cancel", means a single "OK"
    AlertStyle style = AlertStyle::Warning;
    QString suppressionText; // when set, a check box with this text is shown
    QString identifier;      // stable name for answers files and tests; never shown
    // When set, a password field with this placeholder is shown below the text; its entry
    // comes back in AlertResponse::fieldText.
    QString secureFieldPlaceholder{};
    // The button that Return presses and that answers headless when nothing else does; a
    // confirmation makes it the refusal, so that an alert nobody saw allows nothing.
    int defaultButton = 0;
    // The name of the window the alert belongs to (its object name, a window-opener name): the
    // alert is shown transient for it and goes when it closes. Empty: a free-standing alert.
    QString window{};
    // When set, a list to pick one entry from (a non-editable combo box) below the text, with
    // `selectedChoice` preselected; the entry picked comes back in AlertResponse::choiceIndex.
    QStringList choices{};
    int selectedChoice = 0;
    // When set, one read-only field per text below the text, each selected whole when clicked,
    // so that it can be copied.
    QStringList selectableTexts{};
    // When set, a plain text field with this placeholder below the text, holding
    // `textFieldValue` at first; its entry comes back in AlertResponse::fieldText.
    QString textFieldPlaceholder{};
    QString textFieldValue{};
};

struct AlertResponse {
    int buttonIndex = 0;
    QString buttonTitle;
    bool suppressed = false; // state of the suppression check box
    QString fieldText{};     // what the password or text field held, if the alert had one
    int choiceIndex = -1;    // the entry picked from the alert's choices; -1 without choices
};

QString alertStyleName(AlertStyle style);
// A button of this title answers the Escape key and the window's close button.
bool isCancelButton(const QString& title);

class AlertService;

// A warning alert through the shared service: the message, the informative text (may be empty)
// and the buttons ("OK" when none are given).
void showWarning(const QString& identifier, const QString& title, const QString& text = {},
                 const QStringList& buttons = {}, std::function<void(const AlertResponse&)> completion = {});

class AlertService {
public:
    using Completion = std::function<void(const AlertResponse&)>;

    AlertService();
    // Alerts still waiting are dropped unanswered. Destroy on the main thread.
    virtual ~AlertService();
    AlertService(const AlertService&) = delete;
    AlertService& operator=(const AlertService&) = delete;

    // Queues the alert behind those already waiting; any thread. The completion runs on the
    // main thread after the alert was answered, before the next alert is shown.
    void show(Alert alert, Completion completion = {});
    // Alerts waiting or showing.
    int pendingCount() const;

    // The service used by the application: whatever setShared() installed, else a headless
    // service created on first use.
    static std::shared_ptr<AlertService> shared();
    static void setShared(std::shared_ptr<AlertService> service);
    // True when no person can answer a window: SV_ALERT_LOG set, the offscreen platform, or no
    // widget application running.
    static bool isHeadlessEnvironment();

protected:
    // Shows one alert (main thread). The implementation calls finish() exactly once for it.
    virtual void present(const Alert& alert) = 0;
    // Ends the alert being shown (main thread): runs its completion, then shows the next one.
    void finish(const AlertResponse& response);
    // finish() from a later turn of the main event loop.
    void finishLater(const AlertResponse& response);

private:
    struct Pending {
        Alert alert;
        Completion completion;
    };
    void showNext();

    mutable std::mutex m_mutex;
    std::deque<Pending> m_queue; // the alert being shown stays at the front until finished
    bool m_presenting = false;   // main thread only
    // Lives on the main thread; queued calls aimed at it are dropped once it is gone.
    std::unique_ptr<QObject> m_context;
};

} // namespace sv
