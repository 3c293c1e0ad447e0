#include "app/ui/settings/SettingsPageViews.h"

#include "app/settings/SettingsDebugViewController.h"
#include "app/settings/SettingsExtrasViewController.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsPageHeight.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/SettingsPagesTexts.h"
#include "app/settings/SettingsPermissionsViewController.h"
#include "app/settings/SettingsPopupViewController.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "app/ui/settings/SettingsSyncPage.h"
#include "connections/legacy/ui/LegacyConnectionPaneWidget.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "connections/list/ui/ConnectionsPage.h"
#include "popover/ui/VXRecentUploadView.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/TextStyle.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>

namespace sv {

namespace {

namespace texts = settingspagetexts;

// A tall page: its content in a scroll view as high as the design, or 85 % of the screen.
class ScrollPage : public QScrollArea {
public:
    ScrollPage(const QString& name, int designHeight, QWidget* parent)
        : QScrollArea(parent)
        , m_designHeight(designHeight) {
        setObjectName(name);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Tab goes from the sidebar straight to the page's first control.
        setFocusPolicy(Qt::NoFocus);
        auto* content = new QWidget(this);
        content->setObjectName(QStringLiteral("scrollContent"));
        m_layout = new QVBoxLayout(content);
        m_layout->setContentsMargins(20, 16, 20, 16);
        m_layout->setSpacing(12);
        setWidget(content);
    }
    QVBoxLayout* column() const { return m_layout; }
    QSize sizeHint() const override {
        const QScreen* screen = this->screen();
        const int visible = screen ? screen->availableGeometry().height() : 0;
        return {QScrollArea::sizeHint().width(),
                SettingsPageHeight::fit(m_designHeight, visible).height};
    }

private:
    int m_designHeight;
    QVBoxLayout* m_layout;
};

QGroupBox* group(const QString& title, QVBoxLayout* column) {
    auto* box = new QGroupBox(title);
    column->addWidget(box);
    return box;
}

template <class Model, class Getter, class Setter, class Signal>
QCheckBox* checkBox(const QString& name, const QString& title, Model* model, Getter get, Setter set,
                    Signal changed, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    bindChecked(box, model, get, set, changed);
    return box;
}

// A small round help button: its title is its tool tip.
QToolButton* helpButton(const QString& name, const QString& title, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    // A "?" as the other pages' help buttons have (the style's own help icon is a red and
    // white lifebuoy that reads as a close mark).
    b->setText(texts::helpMark());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setToolTip(title);
    b->setAccessibleName(title);
    return b;
}

QPushButton* button(const QString& name, const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QComboBox* popUp(const QString& name, const QStringList& items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

} // namespace

QWidget* generalPage(SettingsGeneralViewController* model, QWidget* parent) {
    auto* page = new ScrollPage(SettingsGeneralViewController::kIdentifier,
                                SettingsGeneralViewController::kDesignHeight, parent);
    QVBoxLayout* column = page->column();
    using M = SettingsGeneralViewController;

    QGroupBox* notifications = group(texts::notificationsGroup(), column);
    auto* nform = new QFormLayout(notifications);
    nform->setRowWrapPolicy(QFormLayout::WrapLongRows);
    nform->addRow(checkBox(QStringLiteral("checkNotifications"), texts::notificationsCheck(), model,
                           &M::notifications, &M::setNotifications, &M::settingsChanged,
                           notifications));
    QComboBox* sound =
        popUp(QStringLiteral("notificationSound"), texts::soundItems(), notifications);
    bindProperty(sound, model, &M::settingsChanged,
                 [sound, model] { sound->setCurrentIndex(model->notificationSound()); });
    QObject::connect(sound, &QComboBox::currentIndexChanged, model, &M::setNotificationSound);
    nform->addRow(texts::soundLabel(), sound);

    QGroupBox* behaviour = group(texts::behaviourGroup(), column);
    auto* bcol = new QVBoxLayout(behaviour);
    QCheckBox* login =
        checkBox(QStringLiteral("checkStartOnLaunch"), texts::startAtLoginCheck(), model,
                 &M::startAtLogin, &M::setStartAtLogin, &M::startAtLoginChanged, behaviour);
    bindEnabled(login, model, &M::startAtLoginKnown, &M::startAtLoginChanged);
    bcol->addWidget(login);
    bcol->addWidget(checkBox(QStringLiteral("checkTips"), texts::tipsCheck(), model, &M::tips,
                             &M::setTips, &M::settingsChanged, behaviour));
    bcol->addWidget(checkBox(QStringLiteral("checkDock"), texts::dockIconCheck(), model,
                             &M::dockIcon, &M::setDockIcon, &M::settingsChanged, behaviour));
    bcol->addWidget(checkBox(QStringLiteral("checkLargeType"), texts::largeTypeCheck(), model,
                             &M::largeType, &M::setLargeType, &M::settingsChanged, behaviour));
    auto* apiRow = new QHBoxLayout;
    apiRow->addWidget(checkBox(QStringLiteral("buttonApi"), texts::controlCheck(), model,
                               &M::controlByOtherApps, &M::setControlByOtherApps,
                               &M::settingsChanged, behaviour));
    QToolButton* apiHelp = helpButton(QStringLiteral("apiHelp"), texts::helpTitle(), behaviour);
    QObject::connect(apiHelp, &QToolButton::clicked, model, &M::apiHelp);
    apiRow->addStretch();
    apiRow->addWidget(apiHelp);
    bcol->addLayout(apiRow);
    auto* trackRow = new QHBoxLayout;
    trackRow->addWidget(checkBox(QStringLiteral("checkTracking"), texts::trackingCheck(), model,
                                 &M::tracking, &M::setTracking, &M::settingsChanged, behaviour));
    QToolButton* trackHelp =
        helpButton(QStringLiteral("trackingHelp"), texts::helpTitle(), behaviour);
    QObject::connect(trackHelp, &QToolButton::clicked, model, &M::trackingHelp);
    trackRow->addStretch();
    trackRow->addWidget(trackHelp);
    bcol->addLayout(trackRow);

    QGroupBox* shortcuts = group(texts::shortcutsGroup(), column);
    auto* sform = new QFormLayout(shortcuts);
    sform->setRowWrapPolicy(QFormLayout::WrapLongRows);
    sform->addRow(texts::clipboardLabel(),
                  new ShortcutRecorder(model->clipboardShortcut(), shortcuts));
    sform->addRow(texts::recordingLabel(),
                  new ShortcutRecorder(model->recordingShortcut(), shortcuts));
    sform->addRow(texts::noteLabel(), new ShortcutRecorder(model->noteShortcut(), shortcuts));
    auto* links = new QHBoxLayout;
    QPushButton* more =
        button(QStringLiteral("showShortcuts"), texts::moreShortcutsTitle(), shortcuts);
    QObject::connect(more, &QPushButton::clicked, model, &M::showShortcuts);
    QPushButton* permissions =
        button(QStringLiteral("showPermissions"), texts::permissionsTitle(), shortcuts);
    QObject::connect(permissions, &QPushButton::clicked, model, &M::showPermissions);
    QPushButton* extras = button(QStringLiteral("showExtras"), texts::extrasTitle(), shortcuts);
    QObject::connect(extras, &QPushButton::clicked, model, &M::showExtras);
    links->addWidget(more);
    links->addWidget(permissions);
    links->addWidget(extras);
    links->addStretch();
    sform->addRow(links);

    QGroupBox* cli = group(texts::cliGroup(), column);
    auto* crow = new QHBoxLayout(cli);
    crow->addWidget(wrapped(texts::cliLine(), cli), 1);
    QPushButton* cliButton = button(QStringLiteral("buttonCli"), QString(), cli);
    cliButton->setAccessibleName(texts::cliAccessibleName());
    bindText(cliButton, model, &M::cliButtonTitle, &M::cliChanged);
    QObject::connect(cliButton, &QPushButton::clicked, model, &M::cliAction);
    QPushButton* cliHelp = button(QStringLiteral("buttonHelp"), texts::helpTitle(), cli);
    QObject::connect(cliHelp, &QPushButton::clicked, model, &M::cliHelp);
    crow->addWidget(cliButton);
    crow->addWidget(cliHelp);

    QGroupBox* ffmpeg = group(texts::ffmpegGroup(), column);
    auto* frow = new QHBoxLayout(ffmpeg);
    QLabel* ffmpegLabel = wrapped(QString(), ffmpeg);
    ffmpegLabel->setObjectName(QStringLiteral("ffmpegLabel"));
    bindText(ffmpegLabel, model, &M::ffmpegLabel, &M::ffmpegChanged);
    frow->addWidget(ffmpegLabel, 1);
    QPushButton* ffmpegButton = button(QStringLiteral("buttonFfmpeg"), QString(), ffmpeg);
    bindText(ffmpegButton, model, &M::ffmpegButtonTitle, &M::ffmpegChanged);
    bindEnabled(ffmpegButton, model, &M::ffmpegButtonEnabled, &M::ffmpegChanged);
    bindToolTip(ffmpegButton, model, &M::ffmpegToolTip, &M::ffmpegChanged);
    QObject::connect(ffmpegButton, &QPushButton::clicked, model, &M::installFfmpeg);
    QPushButton* ffmpegHelp = button(QStringLiteral("ffmpegHelp"), texts::helpTitle(), ffmpeg);
    QObject::connect(ffmpegHelp, &QPushButton::clicked, model, &M::ffmpegHelp);
    frow->addWidget(ffmpegButton);
    frow->addWidget(ffmpegHelp);

    QGroupBox* clean = group(texts::cleanUpGroup(), column);
    // One under the other: the titles are long.
    auto* clrow = new QVBoxLayout(clean);
    QPushButton* shortener =
        button(QStringLiteral("clearShortenerCache"), texts::clearShortenerCacheTitle(), clean);
    QObject::connect(shortener, &QPushButton::clicked, model, &M::clearShortenerCache);
    QPushButton* apps =
        button(QStringLiteral("resetControlApps"), texts::resetControlAppsTitle(), clean);
    QObject::connect(apps, &QPushButton::clicked, model, &M::resetControlApps);
    QPushButton* disk =
        button(QStringLiteral("clearDiskCache"), texts::clearDiskCacheTitle(), clean);
    QObject::connect(disk, &QPushButton::clicked, model, &M::clearDiskCache);
    for (QPushButton* b : {shortener, apps, disk})
        clrow->addWidget(b, 0, Qt::AlignLeft);
    column->addStretch();
    return page;
}

QWidget* shortcutsPage(SettingsShortcutsViewController* model, QWidget* parent) {
    auto* page = new ScrollPage(SettingsShortcutsViewController::kIdentifier,
                                SettingsShortcutsViewController::kDesignHeight, parent);
    QVBoxLayout* column = page->column();
    QLabel* intro = wrapped(texts::shortcutsIntro(), page);
    makeSecondary(intro);
    intro->setVisible(model->recordersVisible());
    column->addWidget(intro);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setLabelAlignment(Qt::AlignRight);
    if (!model->desktopNote().isEmpty()) {
        QLabel* note = wrapped(model->desktopNote(), page);
        note->setObjectName(QStringLiteral("shortcutsDesktopNote"));
        column->addWidget(note);
    }
    // The commands take the page's width below their labels.
    if (model->commandsVisible())
        form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    const QList<SettingsShortcutsViewController::Row>& rows =
        SettingsShortcutsViewController::rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (model->recordersVisible()) {
            form->addRow(rows.at(i).label, new ShortcutRecorder(model->recorders().at(i), page));
            continue;
        }
        // The command to bind in the desktop's keyboard settings, and its Copy button.
        auto* line = new QHBoxLayout;
        auto* command = new QLineEdit(model->command(int(i)), page);
        command->setObjectName(QStringLiteral("command_") + rows.at(i).name);
        command->setReadOnly(true);
        // The whole command shows: the field is never narrower than its text.
        command->setMinimumWidth(command->fontMetrics().horizontalAdvance(command->text()) +
                                 command->fontMetrics().averageCharWidth() * 3);
        auto* copy = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")),
                                     texts::copyCommandTitle(), page);
        copy->setObjectName(QStringLiteral("copy_") + rows.at(i).name);
        QObject::connect(copy, &QPushButton::clicked, model, [model, i] { model->copyCommand(int(i)); });
        line->addWidget(command, 1);
        line->addWidget(copy);
        form->addRow(rows.at(i).label, line);
    }
    column->addLayout(form);
    column->addStretch();
    return page;
}

QWidget* permissionsPage(SettingsPermissionsViewController* model, QWidget* parent) {
    using M = SettingsPermissionsViewController;
    auto* page = new ScrollPage(SettingsPermissionsViewController::kIdentifier,
                                model->initialSize().height(), parent);
    QVBoxLayout* column = page->column();
    QLabel* intro = wrapped(texts::permissionsIntro(), page);
    makeSecondary(intro);
    column->addWidget(intro);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    static const char* const names[] = {"permissionRecording", "permissionAccessibility",
                                        "permissionInput", "permissionCamera",
                                        "permissionMicrophone"};
    for (int row = 0; row < M::RowCount; ++row) {
        QPushButton* grant = button(QLatin1String(names[row]), QString(), page);
        bindProperty(grant, model, &M::grantedChanged, [grant, model, row] {
            grant->setText(model->buttonTitle(row));
            grant->setEnabled(model->buttonEnabled(row));
        });
        QObject::connect(grant, &QPushButton::clicked, model, [model, row] { model->grant(row); });
        form->addRow(M::rowTitle(row), grant);
    }
    column->addLayout(form);
    QPushButton* guide = button(QStringLiteral("guideAction"), texts::guideTitle(), page);
    QObject::connect(guide, &QPushButton::clicked, model, &M::guide);
    auto* guideRow = new QHBoxLayout;
    guideRow->addWidget(guide);
    guideRow->addStretch();
    column->addLayout(guideRow);
    column->addStretch();
    // Leaving the page stops the refresh.
    QObject::connect(page, &QObject::destroyed, model, &M::stopRefreshing);
    return page;
}

QWidget* popupPage(SettingsPopupViewController* model, QWidget* parent) {
    using M = SettingsPopupViewController;
    auto* page = new ScrollPage(SettingsPopupViewController::kIdentifier,
                                model->initialSize().height(), parent);
    QVBoxLayout* column = page->column();
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    QComboBox* count = popUp(QStringLiteral("numberOfUploadsInHistory"), texts::countItems(), page);
    count->setToolTip(texts::countToolTip());
    bindProperty(count, model, &M::countIndexChanged,
                 [count, model] { count->setCurrentIndex(model->countIndex()); });
    QObject::connect(count, &QComboBox::activated, model, &M::setCountIndex);
    form->addRow(texts::countLabel(), count);
    QComboBox* style = popUp(QStringLiteral("condensed"), texts::styleItems(), page);
    style->setToolTip(texts::styleToolTip());
    bindProperty(style, model, &M::styleIndexChanged,
                 [style, model] { style->setCurrentIndex(model->styleIndex()); });
    QObject::connect(style, &QComboBox::activated, model, &M::setStyleIndex);
    form->addRow(texts::styleLabel(), style);
    column->addLayout(form);

    QGroupBox* quick = group(texts::quickdialGroup(), column);
    auto* qcol = new QVBoxLayout(quick);
    const QStringList titles = texts::quickdialTitles();
    for (int box = 0; box < M::quickdialKeys().size(); ++box) {
        auto* check = new QCheckBox(titles.value(box), quick);
        check->setObjectName(M::quickdialKeys().at(box));
        bindProperty(check, model, &M::quickdialChanged, [check, model, box] {
            if (check->isChecked() != model->quickdial(box))
                check->setChecked(model->quickdial(box));
        });
        QObject::connect(check, &QCheckBox::toggled, model,
                         [model, box](bool on) { model->setQuickdial(box, on); });
        qcol->addWidget(check);
    }

    column->addWidget(new QLabel(texts::previewLabel(), page));
    auto* container = new QWidget(page);
    container->setObjectName(QStringLiteral("previewContainer"));
    container->setAutoFillBackground(true);
    container->setBackgroundRole(QPalette::Base);
    auto* previewLayout = new QVBoxLayout(container);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    bindProperty(container, model, &M::previewChanged, [container, previewLayout, model] {
        // The old row shows the model that was just replaced: it goes now.
        for (QWidget* old : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete old;
        auto* row = new VXRecentUploadView(model->preview(), nullptr, container);
        row->setObjectName(QStringLiteral("previewRow"));
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (model->condensed()) {
            previewLayout->setContentsMargins(0, M::kCondensedY, 0, 0);
            row->setFixedHeight(M::kCondensedHeight);
        } else {
            previewLayout->setContentsMargins(0, 0, 0, 0);
        }
        row->applyLook();
        previewLayout->addWidget(row);
    });
    column->addWidget(container);
    column->addStretch();
    return page;
}

QWidget* updatesPage(SettingsExtrasViewController* model, QWidget* parent) {
    auto* page = new ScrollPage(SettingsExtrasViewController::kIdentifier,
                                model->initialSize().height(), parent);
    QVBoxLayout* column = page->column();
    auto* version = new QLabel(model->versionLabel(), page);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    makeHeading(version, 1.2);
    column->addWidget(version);
    QLabel* line = wrapped(model->updatesText(), page);
    line->setObjectName(QStringLiteral("updatesText"));
    column->addWidget(line);
    column->addStretch();
    return page;
}

QWidget* debugPage(SettingsDebugViewController* model, QWidget* parent) {
    using M = SettingsDebugViewController;
    auto* page = new ScrollPage(SettingsDebugViewController::kIdentifier,
                                model->initialSize().height(), parent);
    QVBoxLayout* column = page->column();
    column->addWidget(checkBox(QStringLiteral("debugKeepScreenRecordings"),
                               texts::keepRecordingsCheck(), model, &M::keepScreenRecordings,
                               &M::setKeepScreenRecordings, &M::switchesChanged, page));
    column->addWidget(checkBox(QStringLiteral("debugIgnoreReadyForMoreMediaData"),
                               texts::ignoreReadyCheck(), model, &M::ignoreReady,
                               &M::setIgnoreReady, &M::switchesChanged, page));
    column->addWidget(checkBox(QStringLiteral("debugEnableHorizon"), texts::horizonCheck(), model,
                               &M::enableHorizon, &M::setEnableHorizon, &M::switchesChanged, page));
    column->addWidget(checkBox(QStringLiteral("debugKeepScreenshotAsIs"),
                               texts::keepScreenshotCheck(), model, &M::keepScreenshotAsIs,
                               &M::setKeepScreenshotAsIs, &M::switchesChanged, page));
    QLabel* hint = wrapped(texts::debugWindowsHint(), page);
    makeSecondary(hint);
    column->addWidget(hint);
    auto* windows = new QWidget(page);
    windows->setObjectName(QStringLiteral("debugWindows"));
    auto* grid = new QGridLayout(windows);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList titles = texts::debugWindowTitles();
    int placed = 0;
    for (int tag = 0; tag < titles.size(); ++tag) {
        if (titles.at(tag).isEmpty())
            continue;
        QPushButton* open =
            button(QStringLiteral("debugWindow") + QString::number(tag), titles.at(tag), windows);
        QObject::connect(open, &QPushButton::clicked, model,
                         [model, tag] { model->debugOpenWindow(tag); });
        grid->addWidget(open, placed / 3, placed % 3);
        ++placed;
    }
    bindVisible(windows, model, &M::windowsVisible, &M::windowsVisibleChanged);
    column->addWidget(windows);
    auto* toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), page);
    toggle->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(toggle, &QShortcut::activated, model, &M::toggleWindows);
    column->addStretch();
    return page;
}

void registerApplicationSettingsPageWidgets() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerApplicationSettingsPages();
        LegacyConnectionPaneWidget::registerPane();
        SettingsPageWidgets::registerWidget(
            SettingsConnectionsViewController::kIdentifier,
            [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<SettingsConnectionsViewController*>(model);
                return page ? new ConnectionsPage(page, parent) : nullptr;
            });
        SettingsPageWidgets::registerWidget(
            SettingsGeneralViewController::kIdentifier,
            [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<SettingsGeneralViewController*>(model);
                return page ? generalPage(page, parent) : nullptr;
            });
        SettingsPageWidgets::registerWidget(
            SettingsShortcutsViewController::kIdentifier,
            [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<SettingsShortcutsViewController*>(model);
                return page ? shortcutsPage(page, parent) : nullptr;
            });
        SettingsPageWidgets::registerWidget(
            SettingsPermissionsViewController::kIdentifier,
            [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<SettingsPermissionsViewController*>(model);
                return page ? permissionsPage(page, parent) : nullptr;
            });
        SettingsPageWidgets::registerWidget(
            SettingsPopupViewController::kIdentifier,
            [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<SettingsPopupViewController*>(model);
                return page ? popupPage(page, parent) : nullptr;
            });
        for (const QString& id : {SettingsExtrasViewController::kIdentifier, settingspages::extras})
            SettingsPageWidgets::registerWidget(
                id, [](QObject* model, QWidget* parent) -> QWidget* {
                    auto* page = qobject_cast<SettingsExtrasViewController*>(model);
                    return page ? updatesPage(page, parent) : nullptr;
                });
        SettingsPageWidgets::registerWidget(
            SettingsDebugViewController::kIdentifier,
            [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<SettingsDebugViewController*>(model);
                return page ? debugPage(page, parent) : nullptr;
            });
        registerSyncPageWidget();
    });
}

} // namespace sv
