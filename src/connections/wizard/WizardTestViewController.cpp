#include "connections/wizard/WizardTestViewController.h"

#include "connections/wizard/WizardTexts.h"

namespace sv {

WizardTestViewController::WizardTestViewController(QObject* parent)
    : QObject(parent) {}

QString WizardTestViewController::cancelTitle() const {
    return wizardtexts::cancel();
}

void WizardTestViewController::setTitle(const QString& title) {
    if (m_title != title) {
        m_title = title;
        Q_EMIT changed();
    }
}

void WizardTestViewController::setSubtitle(const QString& subtitle) {
    if (m_subtitle != subtitle) {
        m_subtitle = subtitle;
        Q_EMIT changed();
    }
}

void WizardTestViewController::setSuccessImageVisible(bool visible) {
    if (m_success != visible) {
        m_success = visible;
        Q_EMIT changed();
    }
}

void WizardTestViewController::setActivityVisible(bool visible) {
    if (m_activity != visible) {
        m_activity = visible;
        Q_EMIT changed();
    }
}

void WizardTestViewController::setCancelVisible(bool visible) {
    if (m_cancelVisible != visible) {
        m_cancelVisible = visible;
        Q_EMIT changed();
    }
}

void WizardTestViewController::cancelAction() {
    if (m_cancel)
        m_cancel();
}

} // namespace sv
