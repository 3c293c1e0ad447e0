#include "settings/ui/OlderLandingPagePane.h"

#include "platform/ui/Bindings.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPageTexts.h"
#include "settings/landing/VXSettings_LandingPageViewController.h"
#include "settings/ui/LandingPageEditorSheet.h"
#include "settings/ui/SettingsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sv {

namespace {
namespace texts = landingpagetexts;
using Model = VXSettings_LandingPageViewController;

QPushButton* button(const QString& name, const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

OlderLandingPagePane::OlderLandingPagePane(Model* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(Model::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    auto* enable = new QCheckBox(texts::enableSwitch(), this);
    enable->setObjectName(QStringLiteral("landingPageSwitch"));
    enable->setAccessibleName(model->switchLabel());
    bindChecked(enable, model, &Model::landingPageSwitch, &Model::setLandingPageSwitch,
                &Model::stateChanged);
    column->addWidget(enable);

    auto* options = new QFrame(this);
    options->setObjectName(QStringLiteral("landingPageAdditionalOptions"));
    options->setFrameShape(QFrame::StyledPanel);
    options->setBackgroundRole(QPalette::AlternateBase);
    options->setAutoFillBackground(true);
    auto* fade = new QGraphicsOpacityEffect(options);
    fade->setOpacity(model->optionsOpacity());
    options->setGraphicsEffect(fade);
    auto* inner = new QVBoxLayout(options);
    auto* cells = new QButtonGroup(options);
    auto* matrix = new QWidget(options);
    matrix->setObjectName(QStringLiteral("landingPageDesign"));
    matrix->setAccessibleName(model->designLabel());
    auto* matrixRow = new QHBoxLayout(matrix);
    matrixRow->setContentsMargins(0, 0, 0, 0);
    auto* builtIn = new QRadioButton(texts::defaultDesign(), matrix);
    builtIn->setObjectName(QStringLiteral("defaultCell"));
    auto* custom = new QRadioButton(texts::customDesign(), matrix);
    custom->setObjectName(QStringLiteral("customCell"));
    cells->addButton(builtIn, 1);
    cells->addButton(custom, 0);
    matrixRow->addWidget(builtIn);
    matrixRow->addWidget(custom);
    matrixRow->addStretch();
    inner->addWidget(matrix);
    auto* actions = new QHBoxLayout;
    QPushButton* preview = button(QStringLiteral("previewBtn"), texts::previewDesign(), options);
    QPushButton* edit = button(QStringLiteral("editBtn"), texts::editDesign(), options);
    QPushButton* file = button(QStringLiteral("editHTMLfile"), texts::legacyFile(), options);
    actions->addWidget(preview);
    actions->addWidget(edit);
    actions->addWidget(file);
    actions->addStretch();
    inner->addLayout(actions);
    column->addWidget(options);

    connect(cells, &QButtonGroup::idClicked, model, &Model::setLandingPageDesign);
    connect(edit, &QPushButton::clicked, model, &Model::openEditPanel);
    connect(file, &QPushButton::clicked, model, &Model::editHTMLfile);
    bindProperty(options, model, &Model::stateChanged, [=] {
        cells->button(model->landingPageDesign())->setChecked(true);
        matrix->setEnabled(model->matrixEnabled());
        preview->setEnabled(model->previewEnabled());
        edit->setEnabled(model->editEnabled());
        if (!qFuzzyCompare(fade->opacity() + 1, model->optionsOpacity() + 1)) {
            auto* animation = new QPropertyAnimation(fade, "opacity", fade);
            animation->setDuration(200);
            animation->setEndValue(model->optionsOpacity());
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    });

    auto* links = new QHBoxLayout;
    QPushButton* help = button(QStringLiteral("helpAction"), texts::help(), this);
    QPushButton* themes = button(QStringLiteral("themesWebsite"), texts::themes(), this);
    QPushButton* generator =
        button(QStringLiteral("openLandingPageGenerator"), texts::generator(), this);
    connect(help, &QPushButton::clicked, model, &Model::helpAction);
    connect(themes, &QPushButton::clicked, model, &Model::themesWebsite);
    connect(generator, &QPushButton::clicked, model, &Model::openLandingPageGeneratorAction);
    links->addWidget(help);
    links->addStretch();
    links->addWidget(themes);
    links->addWidget(generator);
    column->addLayout(links);
    column->addStretch();

    connect(model->editor(), &LandingPageEditorModel::openRequested, this,
            &OlderLandingPagePane::openSheet);
}

void OlderLandingPagePane::openSheet() {
    delete m_sheet;
    m_sheet = new LandingPageEditorSheet(m_model->editor(), this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->show();
    m_sheet->raise();
    m_sheet->activateWindow();
}

void registerOlderLandingPagePaneWidget() {
    SettingsPageWidgets::registerWidget(
        Model::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
            auto* pane = qobject_cast<Model*>(model);
            return pane ? new OlderLandingPagePane(pane, parent) : nullptr;
        });
}

} // namespace sv
