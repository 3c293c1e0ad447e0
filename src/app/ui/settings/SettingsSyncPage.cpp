#include "app/ui/settings/SettingsSyncPage.h"

#include "app/SyncPageTexts.h"
#include "app/settings/SettingsSyncNewViewController.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"
#include "settings/ui/SettingsWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>

namespace sv {

namespace {

namespace texts = syncpagetexts;
using M = SettingsSyncNewViewController;

QPushButton* button(const QString& name, const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A small help button: the help text is its tool tip.
QToolButton* helpButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(texts::helpMark());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setToolTip(texts::help());
    b->setAccessibleName(texts::help());
    return b;
}

QLabel* label(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

QWidget* syncPage(SettingsSyncNewViewController* model, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(M::kIdentifier);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes from the sidebar straight to the page's first control.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("scrollContent"));
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    // The sync folder, on which every row below depends.
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(texts::syncFolderLabel(), page));
    QLabel* folder = label(QStringLiteral("syncFolder"), page);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindText(folder, model, &M::syncFolder, &M::syncDateChanged);
    folderRow->addWidget(folder, 1);
    QPushButton* choose =
        button(QStringLiteral("chooseSyncFolder"), texts::chooseSyncFolder(), page);
    QObject::connect(choose, &QPushButton::clicked, model, &M::chooseSyncFolder);
    folderRow->addWidget(choose);
    column->addLayout(folderRow);

    auto* history = new QGroupBox(page);
    auto* historyColumn = new QVBoxLayout(history);
    auto* optOutRow = new QHBoxLayout;
    auto* optOut = new QCheckBox(texts::optOutTitle(), history);
    optOut->setObjectName(QStringLiteral("optOutButton"));
    bindProperty(optOut, model, &M::reloaded, [optOut, model] {
        optOut->setChecked(model->optOutButton());
        optOut->setEnabled(model->optOutEnabled());
    });
    QObject::connect(optOut, &QCheckBox::clicked, model, &M::buttonAction);
    optOutRow->addWidget(optOut, 1);
    QToolButton* learnMore = helpButton(QStringLiteral("learnMoreButton"), history);
    QObject::connect(learnMore, &QToolButton::clicked, model, &M::learnMoreAction);
    optOutRow->addWidget(learnMore);
    historyColumn->addLayout(optOutRow);
    QLabel* subtitle = label(QStringLiteral("subtitleLabel"), history);
    makeSecondary(subtitle);
    bindText(subtitle, model, &M::subtitleLabel, &M::reloaded);
    historyColumn->addWidget(subtitle);
    column->addWidget(history);

    auto* rows = new QGroupBox(page);
    auto* grid = new QGridLayout(rows);
    grid->setColumnStretch(1, 1);
    const auto syncRow = [&](int row, const QString& title, const QString& labelName,
                             QString (M::*text)() const, const QString& pushName,
                             const QString& loadName, bool (M::*enabled)() const, void (M::*push)(),
                             void (M::*load)()) {
        grid->addWidget(new QLabel(title, rows), 2 * row, 0);
        QLabel* when = label(labelName, rows);
        makeSecondary(when);
        bindText(when, model, text, &M::syncDateChanged);
        grid->addWidget(when, 2 * row + 1, 0, 1, 5);
        QPushButton* pushButton = button(pushName, texts::push(), rows);
        QPushButton* loadButton = button(loadName, texts::load(), rows);
        bindEnabled(pushButton, model, enabled, &M::syncDateChanged);
        bindEnabled(loadButton, model, enabled, &M::syncDateChanged);
        QObject::connect(pushButton, &QPushButton::clicked, model, push);
        QObject::connect(loadButton, &QPushButton::clicked, model, load);
        grid->addWidget(pushButton, 2 * row, 2);
        grid->addWidget(loadButton, 2 * row, 3);
    };
    QToolButton* settingsHelp = helpButton(QStringLiteral("syncSettingsHelpButton"), rows);
    QObject::connect(settingsHelp, &QToolButton::clicked, model, &M::syncSettingsHelp);
    grid->addWidget(settingsHelp, 0, 4);
    syncRow(0, texts::settingsRow(), QStringLiteral("syncLabel"), &M::syncLabel,
            QStringLiteral("syncSettingsButton"), QStringLiteral("loadSettingsButton"),
            &M::settingsButtonsEnabled, &M::syncSettings, &M::loadSettings);
    syncRow(1, texts::landingPageRow(), QStringLiteral("syncLpLabel"), &M::syncLpLabel,
            QStringLiteral("syncLpButton"), QStringLiteral("loadLpButton"), &M::lpButtonsEnabled,
            &M::syncLp, &M::loadLp);
    grid->addWidget(new QLabel(texts::connectionsRow(), rows), 4, 0);
    QLabel* shared = label(QStringLiteral("syncConnectionsLabel"), rows);
    makeSecondary(shared);
    bindText(shared, model, &M::syncConnectionsLabel, &M::syncDateChanged);
    grid->addWidget(shared, 5, 0, 1, 5);
    QPushButton* remove =
        button(QStringLiteral("deleteConnectionsButton"), texts::deleteConnections(), rows);
    bindEnabled(remove, model, &M::deleteConnectionsEnabled, &M::syncDateChanged);
    QObject::connect(remove, &QPushButton::clicked, model, &M::deleteConnections);
    grid->addWidget(remove, 4, 2, 1, 2);
    QToolButton* connectionsHelp = helpButton(QStringLiteral("connectionSyncHelpButton"), rows);
    QObject::connect(connectionsHelp, &QToolButton::clicked, model, &M::connectionSyncHelp);
    grid->addWidget(connectionsHelp, 4, 4);
    column->addWidget(rows);

    auto* files = new QHBoxLayout;
    QPushButton* exportButton =
        button(QStringLiteral("exportSettings"), texts::exportPreferences(), page);
    QObject::connect(exportButton, &QPushButton::clicked, model, &M::exportSettings);
    QPushButton* importButton =
        button(QStringLiteral("importPrefs"), texts::importPreferences(), page);
    QObject::connect(importButton, &QPushButton::clicked, model, &M::importPrefs);
    files->addWidget(exportButton);
    files->addWidget(importButton);
    files->addStretch();
    column->addLayout(files);
    column->addStretch();
    return scroll;
}

void registerSyncPageWidget() {
    static std::once_flag once;
    std::call_once(once, [] {
        SettingsPageWidgets::registerWidget(M::kIdentifier,
                                            [](QObject* model, QWidget* parent) -> QWidget* {
                                                auto* page = qobject_cast<M*>(model);
                                                return page ? syncPage(page, parent) : nullptr;
                                            });
    });
}

} // namespace sv
