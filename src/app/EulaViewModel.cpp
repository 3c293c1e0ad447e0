#include "app/EulaViewModel.h"

#include "app/VXAppDelegate.h"
#include "platform/AlertService.h"

#include <QFile>
#include <QPointer>

namespace sv {

EulaViewModel::EulaViewModel(bool readOnly, QObject* parent) : QObject(parent), m_readOnly(readOnly) {}

QString EulaViewModel::document() const {
    QFile file(QStringLiteral(":/app/eula.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The End-User License Agreement could not be loaded.");
    return QString::fromUtf8(file.readAll());
}

void EulaViewModel::agree() {
    Q_EMIT closeRequested();
    if (VXAppDelegate* delegate = VXAppDelegate::shared()) {
        delegate->eulaAccepted();
        delegate->eulaWindowDismissed();
    }
}

void EulaViewModel::disagree() {
    Alert alert;
    alert.identifier = QStringLiteral("eula.disagree");
    alert.title = QStringLiteral("Skyvessel cannot be used without agreeing to the End-User License Agreement. "
                                 "The application will now quit.");
    alert.buttons = {QStringLiteral("Quit"), QStringLiteral("Cancel")};
    alert.style = AlertStyle::Critical;
    QPointer<EulaViewModel> self(this);
    AlertService::shared()->show(alert, [self](const AlertResponse& response) {
        if (self && response.buttonTitle == QLatin1String("Quit"))
            Q_EMIT self->quitRequested();
    });
}

} // namespace sv
