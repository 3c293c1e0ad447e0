#include "settings/ui/OlderGeneralPane.h"

#include "platform/ShortcutRecorderModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/ShortcutRecorder.h"
#include "settings/legacy/OlderSettingsTexts.h"
#include "settings/legacy/VXSettings_SettingsViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace texts = oldersettingstexts;
using Model = VXSettings_SettingsViewController;

template <class Getter, class Setter, class Signal>
QCheckBox* toggle(const QString& name, const QString& title, Model* model, Getter get, Setter set,
                  Signal changed, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setAccessibleName(title);
    bindChecked(box, model, get, set, changed);
    return box;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

OlderGeneralPane::OlderGeneralPane(Model* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(Model::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);

    QCheckBox* login = toggle(QStringLiteral("launchAtLogin"), texts::launchAtLoginSwitch(), model,
                              &Model::launchAtLogin, &Model::launchAtLoginChanged,
                              &Model::launchAtLoginStateChanged, this);
    // Until the login item was read.
    bindEnabled(login, model, &Model::launchAtLoginKnown, &Model::launchAtLoginStateChanged);
    column->addWidget(login);
    column->addWidget(toggle(QStringLiteral("notifications"), texts::notificationsSwitch(), model,
                             &Model::notifications, &Model::setNotifications, &Model::settingsChanged,
                             this));
    column->addWidget(toggle(QStringLiteral("tipsTricks"), texts::tipsTricksSwitch(), model,
                             &Model::tipsTricks, &Model::setTipsTricks, &Model::settingsChanged, this));
    column->addWidget(separator(this));
    column->addWidget(toggle(QStringLiteral("filenames"), texts::filenamesCheck(), model,
                             &Model::filenames, &Model::setFilenames, &Model::settingsChanged, this));
    column->addWidget(toggle(QStringLiteral("monochrome"), texts::monochromeCheck(), model,
                             &Model::monochrome, &Model::setMonochrome, &Model::settingsChanged, this));
    column->addWidget(toggle(QStringLiteral("shortener"), texts::shortenerCheck(), model,
                             &Model::shortener, &Model::setShortener, &Model::settingsChanged, this));
    column->addWidget(separator(this));

    auto* shortcuts = new QFormLayout;
    shortcuts->setRowWrapPolicy(QFormLayout::WrapLongRows);
    shortcuts->addRow(texts::clipboardShortcutLabel(), new ShortcutRecorder(model->shortcutView(), this));
    shortcuts->addRow(texts::recordingShortcutLabel(), new ShortcutRecorder(model->shortcutRecording(), this));
    shortcuts->addRow(texts::noteShortcutLabel(), new ShortcutRecorder(model->shortcutComposeNote(), this));
    column->addLayout(shortcuts);
    column->addWidget(separator(this));

    auto* cli = new QHBoxLayout;
    cli->addWidget(new QLabel(texts::cliLine(), this));
    auto* install = new QPushButton(this);
    install->setObjectName(QStringLiteral("installCliButton"));
    install->setAccessibleName(texts::installCli());
    install->setAutoDefault(false);
    bindText(install, model, &Model::cliButtonTitle, &Model::cliChanged);
    connect(install, &QPushButton::clicked, model, &Model::installCliAction);
    cli->addWidget(install);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("cliHelp"));
    help->setText(texts::helpMark());
    help->setToolButtonStyle(Qt::ToolButtonTextOnly);
    help->setToolTip(texts::cliHelpLabel());
    help->setAccessibleName(texts::cliHelpLabel());
    connect(help, &QToolButton::clicked, model, &Model::cliHelpAction);
    cli->addWidget(help);
    cli->addStretch();
    column->addLayout(cli);
    column->addStretch();
}

void OlderGeneralPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_model->viewWillAppear();
}

void registerOlderGeneralPaneWidget() {
    SettingsPageWidgets::registerWidget(Model::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
        auto* pane = qobject_cast<Model*>(model);
        return pane ? new OlderGeneralPane(pane, parent) : nullptr;
    });
}

} // namespace sv
