#include "settings/ui/OlderUploadsPane.h"

#include "platform/WindowModel.h"
#include "platform/ui/DialogWindow.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/VXSettings_UploadsViewController.h"
#include "settings/ui/PaneControls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace texts = oldermediatexts;
using Model = VXSettings_UploadsViewController;
using namespace panecontrols;

// A help link in the small type beside its control.
QPushButton* helpLink(const QString& name, const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(10);
    font.setUnderline(true);
    button->setFont(font);
    button->setForegroundRole(QPalette::Link);
    return button;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets)
        line->addWidget(w);
    line->addStretch(1);
    return line;
}

} // namespace

OlderUploadsPane::OlderUploadsPane(Model* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(Model::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);

    column->addWidget(check(QStringLiteral("markdownSwitch"), texts::markdownLabel(),
                            texts::markdownSwitch(), model, &Model::markdownSwitch,
                            &Model::saveMarkdown, &Model::valuesChanged, this));
    column->addWidget(check(QStringLiteral("cpyBeforeCompleteSwitch"), texts::copyEarlyLabel(),
                            texts::cpyBeforeCompleteSwitch(), model,
                            &Model::cpyBeforeCompleteSwitch, &Model::copyBeforeCompleteAction,
                            &Model::valuesChanged, this));
    column->addWidget(check(QStringLiteral("askForConnectionSwitch"), texts::askConnectionLabel(),
                            texts::askForConnectionSwitch(), model, &Model::askForConnectionSwitch,
                            &Model::askForConnectionAction, &Model::valuesChanged, this));
    QPushButton* hashHelp = helpLink(QStringLiteral("hashHelpButton"), texts::learnMore(), this);
    connect(hashHelp, &QPushButton::clicked, model, &Model::hashHelpAction);
    column->addLayout(
        row({check(QStringLiteral("hashSwitch"), texts::hashLabel(), texts::hashSwitch(), model,
                   &Model::hashSwitch, &Model::hashAction, &Model::valuesChanged, this),
             hashHelp}));
    column->addWidget(separator(this));

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    QComboBox* randomize = popUp(QStringLiteral("randomizeSelect"), Model::randomizeSelectItems(),
                                 texts::randomizeSelect(), model, &Model::randomizeSelect,
                                 &Model::saveRandomizeSelect, &Model::valuesChanged, this);
    auto* configureRandom = new QPushButton(texts::configure(), this);
    configureRandom->setObjectName(QStringLiteral("configureRandomButton"));
    configureRandom->setAutoDefault(false);
    bindEnabled(configureRandom, model, &Model::randomizeLengthEnabled, &Model::valuesChanged);
    connect(configureRandom, &QPushButton::clicked, model, &Model::openRandomPanel);
    form->addRow(texts::filenamesLabel(), row({randomize, configureRandom}));
    QComboBox* shortener = popUp(QStringLiteral("shortenerSelect"), Model::shortenerSelectItems(),
                                 texts::urlShortener(), model, &Model::shortenerSelect,
                                 &Model::saveUrlShortenerMatrix, &Model::valuesChanged, this);
    auto* configure = new QPushButton(texts::configure(), this);
    configure->setObjectName(QStringLiteral("configureButton"));
    configure->setAutoDefault(false);
    bindEnabled(configure, model, &Model::shortenerControlsEnabled, &Model::valuesChanged);
    connect(configure, &QPushButton::clicked, model, &Model::openShortenerPanel);
    form->addRow(texts::shortenerLabel(), row({shortener, configure}));
    column->addLayout(form);
    column->addWidget(separator(this));

    QPushButton* zoneHelp = helpLink(QStringLiteral("zoneHelpButton"), texts::needHelp(), this);
    connect(zoneHelp, &QPushButton::clicked, model, &Model::zoneHelpAction);
    column->addLayout(
        row({check(QStringLiteral("zoneSwitch"), texts::zoneLabel(), texts::zoneSwitch(), model,
                   &Model::zoneSwitch, &Model::zoneAction, &Model::valuesChanged, this),
             zoneHelp}));
    auto* zone = new QFormLayout;
    zone->addRow(texts::zoneSizeLabel(),
                 popUp(QStringLiteral("zoneSizeSelect"), Model::zoneSizeSelectItems(),
                       texts::zoneSizeSelect(), model, &Model::zoneSizeSelect, &Model::saveZoneSize,
                       &Model::valuesChanged, this));
    zone->addRow(texts::zonePositionLabel(),
                 popUp(QStringLiteral("zonePositionSelect"), Model::zonePositionSelectItems(),
                       texts::zonePositionSelect(), model, &Model::zonePositionSelect,
                       &Model::saveZonePosition, &Model::valuesChanged, this));
    column->addLayout(zone);
    column->addStretch(1);

    connect(model, &Model::sheetRequested, this, [this](const QString& which) {
        openSheet(m_sheet, which == Model::kRandomizePanel ? randomPanel() : shortenerPanel());
    });
    connect(model, &Model::endSheetRequested, this, [this] { endSheet(m_sheet); });
}

OlderUploadsPane::~OlderUploadsPane() {
    // No sheet outlives its pane.
    endSheet(m_sheet);
}

QDialog* OlderUploadsPane::randomPanel() {
    Model* model = m_model;
    auto* windowModel = new WindowModel(texts::randomPanelTitle(), QSize(420, 110));
    auto* dialog = new DialogWindow(windowModel, window());
    windowModel->setParent(dialog);
    dialog->setObjectName(Model::kRandomizePanel);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(texts::randomLengthLabel(), dialog));
    auto* slider = new QSlider(Qt::Horizontal, dialog);
    slider->setObjectName(QStringLiteral("randomizeFilenamesLength"));
    slider->setRange(1, Model::kSliderMaximum);
    bindProperty(slider, model, &Model::valuesChanged, [slider, model] {
        if (slider->value() != model->randomizeFilenamesLength())
            slider->setValue(model->randomizeFilenamesLength());
    });
    connect(slider, &QSlider::valueChanged, model, &Model::saveRandomPartSlider);
    bindEnabled(slider, model, &Model::randomizeLengthEnabled, &Model::valuesChanged);
    line->addWidget(slider, 1);
    auto* length = new QLabel(dialog);
    length->setObjectName(QStringLiteral("randomPartLength"));
    bindText(length, model, &Model::randomPartLength, &Model::valuesChanged);
    line->addWidget(length);
    dialog->contentLayout()->addLayout(line);
    dialog->contentLayout()->addStretch(1);
    QPushButton* done = dialog->buttonBox()->addButton(texts::done(), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, model, &Model::closeRandomPanel);
    connect(dialog, &QDialog::rejected, model, &Model::closeRandomPanel);
    return dialog;
}

QDialog* OlderUploadsPane::shortenerPanel() {
    Model* model = m_model;
    auto* windowModel = new WindowModel(texts::shortenerPanelTitle(), QSize(460, 180));
    auto* dialog = new DialogWindow(windowModel, window());
    windowModel->setParent(dialog);
    dialog->setObjectName(Model::kShortenerPanel);
    auto* form = new QFormLayout;
    const auto field = [&](const QString& name, const QString& tip, auto get, auto set) {
        auto* edit = new QLineEdit(dialog);
        edit->setObjectName(name);
        edit->setToolTip(tip);
        edit->setAccessibleName(tip);
        edit->setMinimumWidth(260);
        // Every keystroke is stored.
        bindLineEdit(edit, model, get, set, &Model::valuesChanged);
        bindEnabled(edit, model, &Model::shortenerControlsEnabled, &Model::valuesChanged);
        return edit;
    };
    form->addRow(texts::endpointLabel(),
                 field(QStringLiteral("shortenerEndpoint"), texts::endpointTip(),
                       &Model::shortenerEndpoint, &Model::saveEndpoint));
    form->addRow(texts::parameterLabel(),
                 field(QStringLiteral("shortenerParameter"), texts::parameterTip(),
                       &Model::shortenerParameter, &Model::saveParameter));
    QComboBox* method = popUp(QStringLiteral("shortenerMethod"), Model::shortenerMethodItems(),
                              texts::methodLabel(), model, &Model::shortenerMethod,
                              &Model::saveMethod, &Model::valuesChanged, dialog);
    bindEnabled(method, model, &Model::shortenerControlsEnabled, &Model::valuesChanged);
    form->addRow(texts::methodLabel(), method);
    dialog->contentLayout()->addLayout(form);
    QPushButton* guide = helpLink(QStringLiteral("userGuide"), texts::shortenerGuide(), dialog);
    connect(guide, &QPushButton::clicked, model, &Model::userGuide);
    dialog->contentLayout()->addLayout(row({guide}));
    dialog->contentLayout()->addStretch(1);
    QPushButton* done = dialog->buttonBox()->addButton(texts::done(), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, model, &Model::closeShortenerPanel);
    connect(dialog, &QDialog::rejected, model, &Model::closeShortenerPanel);
    return dialog;
}

} // namespace sv
