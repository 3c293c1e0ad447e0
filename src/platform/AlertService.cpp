#include "platform/AlertService.h"

#include "platform/Dispatch.h"
#include "platform/HeadlessAlertService.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace sv {

QString alertStyleName(AlertStyle style) {
    switch (style) {
    case AlertStyle::Informational:
        return QStringLiteral("informational");
    case AlertStyle::Critical:
        return QStringLiteral("critical");
    case AlertStyle::Warning:
        break;
    }
    return QStringLiteral("warning");
}

bool isCancelButton(const QString& title) {
    return title == QLatin1String("Cancel");
}

AlertService::AlertService()
    : m_context(std::make_unique<QObject>()) {
    if (auto* app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

AlertService::~AlertService() = default;

void showWarning(const QString& identifier, const QString& title, const QString& text, const QStringList& buttons,
                 std::function<void(const AlertResponse&)> completion) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons;
    alert.style = AlertStyle::Warning;
    AlertService::shared()->show(alert, std::move(completion));
}

void AlertService::show(Alert alert, Completion completion) {
    // An alert that only tells has one button, "OK": a lone "Cancel" would offer to undo
    // something nobody asked for.
    if (alert.buttons.isEmpty() || (alert.buttons.size() == 1 && isCancelButton(alert.buttons.first())))
        alert.buttons = QStringList{QStringLiteral("OK")};
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(alert), std::move(completion)});
    }
    if (dispatch::isMainThread())
        showNext();
    else
        QMetaObject::invokeMethod(
            m_context.get(), [this] { showNext(); }, Qt::QueuedConnection);
}

int AlertService::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queue.size());
}

void AlertService::showNext() {
    if (m_presenting)
        return;
    Alert alert;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return;
        alert = m_queue.front().alert;
    }
    m_presenting = true;
    present(alert);
}

void AlertService::finish(const AlertResponse& response) {
    if (!m_presenting)
        return;
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        completion = std::move(m_queue.front().completion);
        m_queue.pop_front();
    }
    // Still "presenting" while the completion runs: an alert it shows waits behind the queue.
    if (completion)
        completion(response);
    m_presenting = false;
    showNext();
}

void AlertService::finishLater(const AlertResponse& response) {
    QMetaObject::invokeMethod(
        m_context.get(), [this, response] { finish(response); }, Qt::QueuedConnection);
}

namespace {
std::mutex g_sharedMutex;
std::shared_ptr<AlertService> g_shared;
} // namespace

std::shared_ptr<AlertService> AlertService::shared() {
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = std::make_shared<HeadlessAlertService>();
    return g_shared;
}

void AlertService::setShared(std::shared_ptr<AlertService> service) {
    std::lock_guard lock(g_sharedMutex);
    g_shared = std::move(service);
}

bool AlertService::isHeadlessEnvironment() {
    if (!qEnvironmentVariableIsEmpty("SV_ALERT_LOG"))
        return true;
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        return true;
    auto* app = QCoreApplication::instance();
    // Checked by class name: this layer does not link the widgets module.
    if (!app || !app->inherits("QApplication"))
        return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace sv
