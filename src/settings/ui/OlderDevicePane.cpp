#include "settings/ui/OlderDevicePane.h"

#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/TextStyle.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/VXSettings_AndroidScreenshotViewController.h"
#include "settings/legacy/VXSettings_ScreenshotsViewController.h"
#include "settings/legacy/VXSettings_UploadsViewController.h"
#include "settings/pages/SettingsMirrorViewController.h"
#include "settings/ui/OlderScreenshotsPane.h"
#include "settings/ui/OlderUploadsPane.h"
#include "settings/ui/SettingsWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace texts = oldermediatexts;

QPushButton* helpButton(const QString& name, const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

OlderDevicePane::OlderDevicePane(VXSettings_AndroidScreenshotViewController* model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(VXSettings_AndroidScreenshotViewController::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(texts::androidLabel(), new ShortcutRecorder(model->captureAndroid(), this));
    form->addRow(texts::iosLabel(), new ShortcutRecorder(model->captureiOS(), this));
    column->addLayout(form);
    QPushButton* guide = helpButton(QStringLiteral("userGuide"), texts::userGuide(), this);
    connect(guide, &QPushButton::clicked, model,
            &VXSettings_AndroidScreenshotViewController::userGuideAction);
    auto* line = new QHBoxLayout;
    line->addWidget(guide);
    line->addStretch(1);
    column->addLayout(line);
    column->addStretch(1);
}

SettingsMirrorPage::SettingsMirrorPage(SettingsMirrorViewController* model, QWidget* parent)
    : QWidget(parent) {
    setObjectName(SettingsMirrorViewController::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto* title = new QLabel(model->windowTitle(), this);
    makeHeading(title);
    column->addWidget(title);
    auto* note = new QLabel(model->note(), this);
    note->setWordWrap(true);
    makeSecondary(note);
    column->addWidget(note);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    const auto deviceRow = [&](ShortcutRecorderModel* recorder, const QString& name,
                               const QString& help,
                               void (SettingsMirrorViewController::*action)()) {
        auto* line = new QHBoxLayout;
        line->addWidget(new ShortcutRecorder(recorder, this));
        QPushButton* button = helpButton(name, help, this);
        connect(button, &QPushButton::clicked, model, action);
        line->addWidget(button);
        line->addStretch(1);
        return line;
    };
    form->addRow(texts::androidLabel(),
                 deviceRow(model->shortcutAndroid(), QStringLiteral("androidHelpButton"),
                           texts::androidHelp(),
                           &SettingsMirrorViewController::button_androidHelpAction));
    form->addRow(texts::iosLabel(),
                 deviceRow(model->shortcutIos(), QStringLiteral("iosHelpButton"), texts::iosHelp(),
                           &SettingsMirrorViewController::button_iosHelpAction));
    column->addLayout(form);
    column->addStretch(1);
}

void registerOlderMediaPaneWidgets() {
    SettingsPageWidgets::registerWidget(
        VXSettings_UploadsViewController::kIdentifier,
        [](QObject* model, QWidget* parent) -> QWidget* {
            auto* pane = qobject_cast<VXSettings_UploadsViewController*>(model);
            return pane ? new OlderUploadsPane(pane, parent) : nullptr;
        });
    SettingsPageWidgets::registerWidget(
        VXSettings_ScreenshotsViewController::kIdentifier,
        [](QObject* model, QWidget* parent) -> QWidget* {
            auto* pane = qobject_cast<VXSettings_ScreenshotsViewController*>(model);
            return pane ? new OlderScreenshotsPane(pane, parent) : nullptr;
        });
    SettingsPageWidgets::registerWidget(
        VXSettings_AndroidScreenshotViewController::kIdentifier,
        [](QObject* model, QWidget* parent) -> QWidget* {
            auto* pane = qobject_cast<VXSettings_AndroidScreenshotViewController*>(model);
            return pane ? new OlderDevicePane(pane, parent) : nullptr;
        });
    SettingsPageWidgets::registerWidget(
        SettingsMirrorViewController::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
            auto* page = qobject_cast<SettingsMirrorViewController*>(model);
            return page ? new SettingsMirrorPage(page, parent) : nullptr;
        });
}

} // namespace sv
