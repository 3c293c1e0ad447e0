#pragma once

// Alerts as message boxes: one box at a time, opened window-modal with open() so that no nested
// event loop runs; the answer comes back through the box's finished signal.

#include "platform/AlertService.h"

#include <QPointer>

#include <QMessageBox>

namespace sv {

class WidgetAlertService : public AlertService {
public:
    WidgetAlertService() = default;
    ~WidgetAlertService() override;

    // Installs a WidgetAlertService as the shared one unless the environment is headless
    // (AlertService::isHeadlessEnvironment). Call once at start-up, on the main thread, after
    // the QApplication exists. Answers whether it was installed.
    static bool install();

    // The box on screen, or null.
    QMessageBox* currentBox() const { return m_box; }

protected:
    void present(const Alert& alert) override;

private:
    QPointer<QMessageBox> m_box;
    // The box whose answer is awaited (by identity: it may be on its way out).
    const QMessageBox* m_showing = nullptr;
};

} // namespace sv
