#include "settings/ui/SettingsLandingPage.h"

#include "platform/ui/Bindings.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/TextStyle.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPageTexts.h"
#include "settings/landing/SettingsLandingPageViewController.h"
#include "settings/ui/LandingPageEditorSheet.h"
#include "settings/ui/LandingPageWidgets.h"
#include "settings/ui/LandingPreviewPopover.h"
#include "settings/ui/OlderLandingPagePane.h"
#include "settings/ui/SettingsWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>

namespace sv {

namespace {

namespace texts = landingpagetexts;
using Model = SettingsLandingPageViewController;
constexpr int kCustomRadio = 100; // the radio ids of the custom designs start here

QPushButton* smallButton(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setAutoDefault(false);
    return b;
}

// A design's picture as a flat button that chooses it.
QToolButton* pictureButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(160, 101));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

} // namespace

SettingsLandingPage::SettingsLandingPage(Model* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_radios(new QButtonGroup(this)) {
    setObjectName(Model::kIdentifier);
    m_radios->setExclusive(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(10);

    auto* enable = new QCheckBox(texts::enableLandingPages(), this);
    enable->setObjectName(QStringLiteral("button_landingpage"));
    enable->setAccessibleName(texts::enableLandingPagesLabel());
    bindChecked(enable, model, &Model::landingPage, &Model::setLandingPage, &Model::statusChanged);
    column->addWidget(enable);
    auto* code = new QCheckBox(texts::codePreview(), this);
    code->setObjectName(QStringLiteral("button_codepreview"));
    bindChecked(code, model, &Model::codePreview, &Model::setCodePreview, &Model::statusChanged);
    column->addWidget(code);

    auto* templateRow = new QHBoxLayout;
    auto* templateLabel = new QLabel(texts::templatePopupLabel(), this);
    templateLabel->setWordWrap(true);
    auto* popup = new QComboBox(this);
    popup->setObjectName(QStringLiteral("popup_template"));
    popup->setAccessibleName(texts::templateLabel());
    popup->addItems(model->popupTemplateItems());
    // Its long titles are elided rather than widening the page.
    popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popup->setMinimumContentsLength(12);
    templateLabel->setBuddy(popup);
    bindProperty(popup, model, &Model::statusChanged, [popup, model] {
        popup->setCurrentIndex(model->popupTemplate());
        popup->setEnabled(model->popupTemplateEnabled());
    });
    connect(popup, &QComboBox::activated, model, &Model::setPopupTemplate);
    templateRow->addWidget(templateLabel, 1);
    templateRow->addWidget(popup);
    column->addLayout(templateRow);

    auto* tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("segmented_type"));
    tabs->addTab(texts::builtInTab());
    tabs->addTab(texts::customTab());
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    auto* tabRow = new QHBoxLayout;
    tabRow->addStretch();
    tabRow->addWidget(tabs);
    tabRow->addStretch();
    column->addLayout(tabRow);

    auto* stack = new QStackedWidget(this);
    stack->addWidget(builtInTab());
    stack->addWidget(customTab());
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollView"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(stack);
    column->addWidget(scroll, 1);
    bindProperty(tabs, model, &Model::segmentChanged, [tabs, stack, model] {
        tabs->setCurrentIndex(model->segment());
        stack->setCurrentIndex(model->segment());
        // The scroll view is as tall as the tab shown, not as the taller of the two.
        for (int i = 0; i < stack->count(); ++i)
            stack->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == model->segment()
                                                                        ? QSizePolicy::Preferred
                                                                        : QSizePolicy::Ignored);
        stack->adjustSize();
    });
    connect(tabs, &QTabBar::currentChanged, model, [model](int index) {
        if (index != model->segment())
            model->selectedTypeChanged(index);
    });

    auto* bottom = new QHBoxLayout;
    QPushButton* help = smallButton(texts::help(), this);
    help->setObjectName(QStringLiteral("button_help"));
    connect(help, &QPushButton::clicked, model, &Model::helpAction);
    QPushButton* community = smallButton(texts::community(), this);
    community->setObjectName(QStringLiteral("button_community"));
    connect(community, &QPushButton::clicked, model, &Model::communityAction);
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(community);
    column->addLayout(bottom);

    connect(m_radios, &QButtonGroup::idClicked, model, [model](int id) {
        if (id >= kCustomRadio)
            model->chooseCustom(id - kCustomRadio);
        else
            model->chooseTemplate(id);
    });
    bindProperty(this, model, &Model::statusChanged, [this] { applyRadios(); });
    connect(model, &Model::popoverChanged, this, &SettingsLandingPage::applyPopover);
    connect(model->editor(), &LandingPageEditorModel::openRequested, this,
            &SettingsLandingPage::openSheet);

    m_syncMenu = new QMenu(this);
    m_syncMenu->setObjectName(QStringLiteral("icloudMenu"));
    QAction* status = m_syncMenu->addAction(QString());
    status->setObjectName(QStringLiteral("icloudMenuLastSynced"));
    status->setEnabled(false);
    QAction* load = m_syncMenu->addAction(texts::loadFromSync());
    load->setObjectName(QStringLiteral("icloudMenuLoad"));
    QAction* push = m_syncMenu->addAction(texts::saveToSync());
    push->setObjectName(QStringLiteral("icloudMenuSave"));
    connect(load, &QAction::triggered, model, &Model::loadFromSync);
    connect(push, &QAction::triggered, model, &Model::saveToSync);
    bindProperty(m_syncMenu, model, &Model::syncMenuChanged, [status, load, push, model] {
        status->setText(model->syncStatus());
        load->setEnabled(model->syncLoadEnabled());
        push->setEnabled(model->syncSaveEnabled());
    });
    connect(model, &Model::syncMenuRequested, this, &SettingsLandingPage::popSyncMenu);
}

SettingsLandingPage::~SettingsLandingPage() {
    if (m_filtering)
        qApp->removeEventFilter(this);
    delete m_popover;
}

QWidget* SettingsLandingPage::builtInTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("builtInDesigns"));
    // Three to a row where there is room, fewer on a narrow page.
    auto* grid = new FlowLayout(tab, 16);
    for (int n = 1; n <= Model::kTemplateCount; ++n) {
        auto* cell = new QWidget(tab);
        cell->setObjectName(QStringLiteral("builtInDesignView%1").arg(n));
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(4);
        auto* radio = new QRadioButton(Model::templateName(n), cell);
        radio->setObjectName(QStringLiteral("template%1Radio").arg(n));
        m_radios->addButton(radio, n);
        auto* buttons = new QHBoxLayout;
        QPushButton* preview = smallButton(texts::previewButton(), cell);
        preview->setObjectName(QStringLiteral("template%1Preview").arg(n));
        preview->setCheckable(true);
        connect(preview, &QPushButton::clicked, m_model, [this, n] { m_model->preview(n); });
        bindProperty(preview, m_model, &Model::popoverChanged,
                     [preview, this, n] { preview->setChecked(m_model->previewTemplate() == n); });
        QPushButton* source = smallButton(texts::sourceButton(), cell);
        source->setObjectName(QStringLiteral("template%1Source").arg(n));
        connect(source, &QPushButton::clicked, m_model, [this, n] { m_model->viewSource(n); });
        buttons->addWidget(preview);
        buttons->addWidget(source);
        buttons->addStretch();
        cellColumn->addWidget(radio);
        cellColumn->addLayout(buttons);
        m_designControls << radio;
        grid->addWidget(cell);
    }
    return tab;
}

QWidget* SettingsLandingPage::customTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("customDesigns"));
    auto* rows = new QVBoxLayout(tab);
    rows->setSpacing(12);
    for (int i = 0; i < Model::kCustomCount; ++i) {
        auto* row = new QWidget(tab);
        row->setObjectName(QStringLiteral("customDesignView%1").arg(i + 1));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QString suffix = i == 0 ? QString() : QString::number(i + 1);
        QToolButton* picture = pictureButton(QStringLiteral("templatecustomImage") + suffix, row);
        connect(picture, &QToolButton::clicked, m_model, [this, i] { m_model->chooseCustom(i); });
        auto* radio = new QRadioButton(row);
        radio->setObjectName(QStringLiteral("templatecustomRadio") + suffix);
        m_radios->addButton(radio, kCustomRadio + i);
        bindProperty(picture, m_model, &Model::statusChanged, [picture, radio, this, i] {
            picture->setIcon(QPixmap::fromImage(m_model->customPicture(i)));
            radio->setText(m_model->customNames().value(i));
        });
        QPushButton* edit = smallButton(texts::customizeButton(), row);
        edit->setObjectName(QStringLiteral("button_customize%1").arg(i + 1));
        connect(edit, &QPushButton::clicked, m_model, [this, i] { m_model->customize(i); });
        bindEnabled(edit, m_model, &Model::customizeEnabled, &Model::statusChanged);
        QPushButton* rename = smallButton(texts::renameButton(), row);
        rename->setObjectName(QStringLiteral("customDesignRenameBtn%1").arg(i + 1));
        rename->setToolTip(texts::renameToolTip());
        connect(rename, &QPushButton::clicked, m_model, [this, i] { m_model->renameCustom(i); });
        QPushButton* sync = smallButton(texts::syncButton(), row);
        sync->setObjectName(QStringLiteral("customDesignSyncBtn%1").arg(i + 1));
        sync->setToolTip(texts::syncToolTip());
        connect(sync, &QPushButton::clicked, m_model, [this, i] { m_model->syncAction(i); });
        m_syncButtons << sync;
        auto* controls = new QVBoxLayout;
        controls->addWidget(radio);
        auto* buttons = new FlowLayout(nullptr, 6);
        buttons->addWidget(edit);
        buttons->addWidget(rename);
        buttons->addWidget(sync);
        controls->addLayout(buttons);
        controls->addStretch();
        line->addWidget(picture);
        line->addLayout(controls, 1);
        m_designControls << picture << radio;
        rows->addWidget(row);
    }
    rows->addStretch();
    return tab;
}

void SettingsLandingPage::applyRadios() {
    for (QAbstractButton* radio : m_radios->buttons()) {
        const int id = m_radios->id(radio);
        radio->setChecked(id >= kCustomRadio ? id - kCustomRadio == m_model->checkedCustom()
                                             : id == m_model->checkedTemplate());
    }
    for (QWidget* control : std::as_const(m_designControls))
        control->setEnabled(m_model->designsEnabled());
}

void SettingsLandingPage::applyPopover() {
    if (m_model->previewTemplate() == 0) {
        if (m_popover)
            m_popover->hide();
        return;
    }
    if (!m_popover) {
        m_popover = new LandingPreviewPopover(this);
        connect(m_popover, &LandingPreviewPopover::mouseExited, m_model, &Model::hidePopover);
    }
    m_popover->showHtml(m_model->popoverHtml());
}

void SettingsLandingPage::openSheet() {
    delete m_sheet;
    m_sheet = new LandingPageEditorSheet(m_model->editor(), this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->show();
    m_sheet->raise();
    m_sheet->activateWindow();
}

void SettingsLandingPage::popSyncMenu(int index) {
    QWidget* button = m_syncButtons.value(index);
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    m_syncMenu->popup(at);
}

void SettingsLandingPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QScreen* screen = this->screen())
        m_model->setAvailableScreenHeight(screen->availableGeometry().height());
    m_model->viewWillAppear();
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void SettingsLandingPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    m_model->viewWillDisappear();
}

bool SettingsLandingPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_model->keyDown(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void registerLandingPageWidgets() {
    static std::once_flag once;
    std::call_once(once, [] {
        SettingsPageWidgets::registerWidget(
            Model::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<Model*>(model);
                return page ? new SettingsLandingPage(page, parent) : nullptr;
            });
        registerOlderLandingPagePaneWidget();
    });
}

} // namespace sv
