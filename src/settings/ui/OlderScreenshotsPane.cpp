#include "settings/ui/OlderScreenshotsPane.h"

#include "platform/WindowModel.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/TextStyle.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/VXSettings_ScreenshotsViewController.h"
#include "settings/ui/PaneControls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace texts = oldermediatexts;
using Model = VXSettings_ScreenshotsViewController;
using namespace panecontrols;

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

OlderScreenshotsPane::OlderScreenshotsPane(Model* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(Model::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);

    auto* shortcuts = new QFormLayout;
    shortcuts->setRowWrapPolicy(QFormLayout::WrapLongRows);
    shortcuts->addRow(texts::screenLabel(), new ShortcutRecorder(model->captureScreen(), this));
    shortcuts->addRow(texts::selectionLabel(),
                      new ShortcutRecorder(model->captureSelection(), this));
    shortcuts->addRow(texts::annotateLabel(), new ShortcutRecorder(model->captureAnnotate(), this));
    column->addLayout(shortcuts);
    column->addWidget(separator(this));

    auto* form = new QFormLayout;
    form->addRow(texts::annotateAppLabel(),
                 popUp(QStringLiteral("annotateSwitch"), model->annotateSwitchItems(),
                       texts::annotateAppLabel(), model, &Model::annotateSwitch,
                       &Model::annotateSwitchAction, &Model::valuesChanged, this));
    form->addRow(texts::formatLabel(),
                 popUp(QStringLiteral("formatSwitch"), Model::formatSwitchItems(),
                       texts::formatSwitch(), model, &Model::formatSwitch,
                       &Model::formatSwitchAction, &Model::valuesChanged, this));
    column->addLayout(form);
    column->addWidget(check(QStringLiteral("downscaleBtn"), texts::downscaleLabel(),
                            texts::downscaleBtn(), model, &Model::downscaleBtn,
                            &Model::downscaleAction, &Model::valuesChanged, this));
    column->addWidget(separator(this));

    auto* legacy = new QHBoxLayout;
    auto* open = new QPushButton(texts::legacyModeButton(), this);
    open->setObjectName(QStringLiteral("openLegacyMode"));
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, model, &Model::openLegacyMode);
    legacy->addWidget(open);
    auto* note = new QLabel(texts::legacyModeNote(), this);
    note->setWordWrap(true);
    makeSecondary(note);
    legacy->addWidget(note, 1);
    column->addLayout(legacy);
    column->addStretch(1);

    connect(model, &Model::sheetRequested, this, [this] { openSheet(m_sheet, legacyModePanel()); });
    connect(model, &Model::endSheetRequested, this, [this] { endSheet(m_sheet); });
}

OlderScreenshotsPane::~OlderScreenshotsPane() {
    endSheet(m_sheet);
}

QDialog* OlderScreenshotsPane::legacyModePanel() {
    Model* model = m_model;
    auto* windowModel = new WindowModel(texts::legacyPanelTitle(), QSize(500, 160));
    auto* dialog = new DialogWindow(windowModel, window());
    windowModel->setParent(dialog);
    dialog->setObjectName(Model::kLegacyModePanel);
    QVBoxLayout* layout = dialog->contentLayout();
    layout->addWidget(check(QStringLiteral("uploadScreenshots"), texts::uploadScreenshotsLabel(),
                            {}, model, &Model::uploadScreenshots, &Model::setUploadScreenshots,
                            &Model::valuesChanged, dialog));
    auto* options = new QWidget(dialog);
    options->setObjectName(QStringLiteral("additionalOptions"));
    auto* optionsColumn = new QVBoxLayout(options);
    optionsColumn->setContentsMargins(20, 0, 0, 0);
    QCheckBox* remove = check(QStringLiteral("removeScreenshot"), texts::removeScreenshotLabel(),
                              {}, model, &Model::removeScreenshot, &Model::setRemoveScreenshot,
                              &Model::valuesChanged, options);
    bindEnabled(remove, model, &Model::legacyOptionsEnabled, &Model::valuesChanged);
    optionsColumn->addWidget(remove);

    auto* folder = new QHBoxLayout;
    folder->addWidget(new QLabel(texts::folderLabel(), options));
    auto* missing = new QLabel(options);
    missing->setObjectName(QStringLiteral("pathMissing"));
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize);
    missing->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(icon, icon));
    missing->setToolTip(Model::pathMissingToolTip());
    missing->setAccessibleName(Model::pathMissingToolTip());
    bindVisible(missing, model, &Model::pathMissingVisible, &Model::folderChanged);
    folder->addWidget(missing);
    auto* path = new QLabel(options);
    path->setObjectName(QStringLiteral("screenshotDirectoryLabel"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setMinimumWidth(160);
    bindText(path, model, &Model::screenshotDirectoryTitle, &Model::folderChanged);
    bindToolTip(path, model, &Model::screenshotDirectory, &Model::folderChanged);
    folder->addWidget(path, 1);
    auto* browse = new QPushButton(texts::browse(), options);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setAutoDefault(false);
    bindEnabled(browse, model, &Model::legacyOptionsEnabled, &Model::valuesChanged);
    bindToolTip(browse, model, &Model::screenshotDirectory, &Model::folderChanged);
    connect(browse, &QPushButton::clicked, model, &Model::screenshotsFolder);
    folder->addWidget(browse);
    optionsColumn->addLayout(folder);
    layout->addWidget(options);
    layout->addStretch(1);

    QPushButton* close =
        dialog->buttonBox()->addButton(texts::close(), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, model, &Model::closeLegacyMode);
    // Escape ends the sheet as its button does.
    connect(dialog, &QDialog::rejected, model, [model] {
        if (!model->sheet().isEmpty())
            model->closeLegacyMode();
    });
    return dialog;
}

} // namespace sv
