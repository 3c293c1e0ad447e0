#include "settings/ui/SettingsScreenshotsPage.h"
#include "settings/ui/LandingPageWidgets.h"
#include "settings/ui/OlderGeneralPane.h"
#include "settings/ui/OlderDevicePane.h"
#include "settings/ui/SettingsUploadsPage.h"
#include "settings/ui/SyncServicePaneView.h"

#include "platform/WindowModel.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/TextStyle.h"
#include "settings/pages/ScreenshotsControls.h"
#include "settings/pages/ScreenshotsTexts.h"
#include "settings/pages/SettingsScreenshotsViewController.h"
#include "settings/ui/SettingsWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace texts = screenshotstexts;
namespace controls = screenshotscontrols;
using Model = SettingsScreenshotsViewController;

namespace {

QVariant read(const Model* model, const QString& name) {
    return model->property(name.toLatin1().constData());
}

bool has(const Model* model, const QString& name) {
    return model->metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0;
}

// The control's companions (NAMEEnabled, NAMEVisible, NAMEToolTip) follow the model.
void bindStates(QWidget* widget, Model* model, const QString& name) {
    const auto apply = [widget, model, name] {
        if (has(model, name + controls::enabledSuffix))
            widget->setEnabled(read(model, name + controls::enabledSuffix).toBool());
        if (has(model, name + controls::visibleSuffix))
            widget->setVisible(read(model, name + controls::visibleSuffix).toBool());
        if (has(model, name + controls::toolTipSuffix))
            widget->setToolTip(read(model, name + controls::toolTipSuffix).toString());
    };
    apply();
    QObject::connect(model, &Model::formChanged, widget, apply);
}

QCheckBox* check(QWidget* parent, Model* model, const QString& name, const QString& title,
                 const QString& toolTip = {}, const QString& accessible = {}) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    box->setAccessibleName(accessible.isEmpty() ? title : accessible);
    const auto apply = [box, model, name] {
        const QSignalBlocker block(box);
        box->setChecked(read(model, name).toBool());
    };
    apply();
    QObject::connect(model, &Model::formChanged, box, apply);
    QObject::connect(box, &QCheckBox::toggled, model,
                     [model, name](bool on) { model->setControl(name, on); });
    bindStates(box, model, name);
    return box;
}

// A popup whose items are fixed or the model's NAMEItems.
QComboBox* popup(QWidget* parent, Model* model, const QString& name, const QStringList& items = {},
                 const QString& toolTip = {}, const QString& accessible = {}) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setToolTip(toolTip);
    combo->setAccessibleName(accessible);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->addItems(items);
    const QString itemsName = name + controls::itemsSuffix;
    const bool ownItems = has(model, itemsName);
    const auto apply = [combo, model, name, itemsName, ownItems] {
        const QSignalBlocker block(combo);
        if (ownItems) {
            const QStringList wanted = read(model, itemsName).toStringList();
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            if (shown != wanted) {
                combo->clear();
                combo->addItems(wanted);
            }
        }
        combo->setCurrentIndex(read(model, name).toInt());
    };
    apply();
    QObject::connect(model, &Model::formChanged, combo, apply);
    QObject::connect(combo, &QComboBox::activated, model,
                     [model, name](int index) { model->setControl(name, index); });
    bindStates(combo, model, name);
    return combo;
}

QLabel* warning(QWidget* parent, Model* model, const QString& name, const QString& toolTip) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    const int side = parent->style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    icon->setToolTip(toolTip);
    bindStates(icon, model, name);
    return icon;
}

QToolButton* helpButton(QWidget* parent, const QString& name) {
    auto* help = new QToolButton(parent);
    help->setObjectName(name);
    help->setText(texts::helpMark());
    help->setToolButtonStyle(Qt::ToolButtonTextOnly);
    help->setToolTip(texts::help());
    help->setAccessibleName(texts::help());
    return help;
}

// Side by side, wrapping where the page is narrow.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* line = new QWidget(parent);
    auto* layout = new FlowLayout(line, 6);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return line;
}

QLabel* heading(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    makeHeading(label, 1.15);
    return label;
}

// Three position radios bound to the model's watermark position (0 right, 1 centre, 2 left).
QWidget* positions(QWidget* parent, Model* model, const QString& prefix) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(line);
    const std::pair<QString, int> choices[] = {
        {texts::positionLeft(), 2}, {texts::positionCenter(), 1}, {texts::positionRight(), 0}};
    const char* suffixes[] = {"left", "center", "right"};
    int i = 0;
    for (const auto& [title, position] : choices) {
        auto* radio = new QRadioButton(title, line);
        radio->setObjectName(prefix + QString::fromLatin1(suffixes[i++]));
        group->addButton(radio, position);
        layout->addWidget(radio);
    }
    layout->addStretch(1);
    const auto apply = [group, model] {
        if (QAbstractButton* on =
                group->button(read(model, controls::watermark_position).toInt())) {
            const QSignalBlocker block(group);
            on->setChecked(true);
        }
    };
    apply();
    QObject::connect(model, &Model::formChanged, line, apply);
    QObject::connect(group, &QButtonGroup::idClicked, model,
                     [model](int position) { model->configureWatermarkTextPosition(position); });
    return line;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& title) {
    auto* push = new QPushButton(title, parent);
    push->setObjectName(name);
    push->setAutoDefault(false);
    return push;
}

} // namespace

SettingsScreenshotsPage::SettingsScreenshotsPage(Model* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(Model::kIdentifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollView"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(buildContent());
    // As tall as the window lets it, up to its own height; the room below stays empty.
    layout->addWidget(m_scroll, 1);
    layout->addStretch(0);
    connect(model, &Model::formChanged, this, &SettingsScreenshotsPage::layOut);
    connect(model, &Model::sheetChanged, this, &SettingsScreenshotsPage::showSheet);
    connect(model, &Model::fontPanelRequested, this, [this](const QString& family, double size) {
        auto* dialog = new QFontDialog(QFont(family, int(size)), window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFontDialog::fontSelected, m_model, [this](const QFont& font) {
            if (m_model)
                m_model->changeFont(font.family(), font.pointSizeF());
        });
        dialog->open();
    });
    layOut();
}

SettingsScreenshotsPage::~SettingsScreenshotsPage() {
    if (m_sheet)
        m_sheet->deleteLater();
}

QWidget* SettingsScreenshotsPage::buildContent() {
    Model* model = m_model;
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("content"));
    auto* form = new QFormLayout(content);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A field too wide beside its label goes under it (a narrow window, twice the scale).
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    form->addRow(heading(content, texts::screenshotsSection()));
    form->addRow(texts::annotateLabel(), popup(content, model, controls::popup_annotate, {}, {},
                                               texts::annotateAccessible()));
    form->addRow(texts::formatLabel(), popup(content, model, controls::popup_format,
                                             texts::formats(), {}, texts::formatAccessible()));
    form->addRow(QString(), check(content, model, controls::button_retina, texts::retina(), {},
                                  texts::retinaLabel()));
    form->addRow(QString(), check(content, model, controls::button_hqScreenshot,
                                  texts::hqScreenshot(), texts::hqScreenshotToolTip()));
    form->addRow(QString(), check(content, model, controls::button_shadow, texts::shadow()));
    form->addRow(QString(), check(content, model, controls::button_floating, texts::floating()));
    form->addRow(QString(), check(content, model, controls::button_screenshotCopyToClipboard,
                                  texts::copyToClipboard(), texts::copyToClipboardToolTip()));
    form->addRow(texts::floatingSizeLabel(),
                 popup(content, model, controls::popup_floatingSize, texts::floatingSizes()));
    form->addRow(texts::hideFloatingLabel(),
                 popup(content, model, controls::popup_hideFloating, texts::hideFloating(),
                       texts::hideFloatingToolTip()));

    // Copies in a folder.
    QCheckBox* copy = check(content, model, controls::screenshot_copy, texts::copyFolder());
    QPushButton* folder = button(content, controls::button_copy, QString());
    const auto applyFolder = [folder, model] {
        folder->setText(read(model, controls::button_copy).toString());
        const int width = read(model, controls::button_copy_width).toInt();
        folder->setMinimumWidth(width);
        folder->setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    };
    applyFolder();
    connect(model, &Model::formChanged, folder, applyFolder);
    bindStates(folder, model, controls::button_copy);
    connect(folder, &QPushButton::clicked, model, &Model::screenshotsFolder);
    form->addRow(QString(), row(content, {copy, folder,
                                          warning(content, model, controls::image_copy,
                                                  texts::copyFolderAlert())}));

    // Pretty screenshots.
    QPushButton* background = button(content, controls::button_background, texts::chooseImage());
    bindStates(background, model, controls::button_background);
    connect(background, &QPushButton::clicked, model, &Model::selectBackgroundImage);
    QPushButton* colour = button(content, controls::background_color, QString());
    const auto applyColour = [colour, model] {
        const QString hex = read(model, controls::background_color).toString();
        const int side = colour->style()->pixelMetric(QStyle::PM_SmallIconSize);
        QPixmap swatch(side * 2, side);
        swatch.fill(hex.isEmpty() ? QColor(Qt::transparent) : QColor(QStringLiteral("#") + hex));
        QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        colour->setIcon(QIcon(swatch));
        colour->setIconSize(swatch.size());
    };
    applyColour();
    connect(model, &Model::formChanged, colour, applyColour);
    bindStates(colour, model, controls::background_color);
    connect(colour, &QPushButton::clicked, this, [this, colour] {
        auto* dialog = new QColorDialog(
            QColor(QStringLiteral("#") + read(m_model, controls::background_color).toString()),
            window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, m_model, [this](const QColor& picked) {
            if (m_model)
                m_model->setControl(controls::background_color,
                                    picked.name(QColor::HexRgb).mid(1).toUpper());
        });
        dialog->open();
        Q_UNUSED(colour);
    });
    QPushButton* prettify =
        button(content, controls::button_prettify_configure, texts::configure());
    prettify->setToolTip(texts::prettifyToolTip());
    connect(prettify, &QPushButton::clicked, model, [model] { model->prettifyConfigureAction(); });
    form->addRow(
        texts::backgroundLabel(),
        row(content, {popup(content, model, controls::popup_background, texts::backgrounds(), {},
                            texts::backgroundAccessible()),
                      background, colour,
                      warning(content, model, controls::background_alert, texts::backgroundAlert()),
                      prettify}));

    // Watermark.
    QPushButton* watermark = button(content, controls::button_watermark, texts::configure());
    watermark->setToolTip(texts::watermarkConfigureToolTip());
    bindStates(watermark, model, controls::button_watermark);
    connect(watermark, &QPushButton::clicked, model, &Model::configureWatermark);
    form->addRow(texts::watermarkLabel(),
                 row(content, {popup(content, model, controls::popup_watermark, texts::watermarks(),
                                     texts::watermarkToolTip()),
                               watermark,
                               warning(content, model, controls::watermark_alert,
                                       texts::watermarkAlert())}));

    // AI file names.
    QPushButton* configureAI = button(content, controls::button_configure_ai, texts::configure());
    bindStates(configureAI, model, controls::button_configure_ai);
    connect(configureAI, &QPushButton::clicked, model, &Model::showConfigureOpenAIPanel);
    QToolButton* aiHelp = helpButton(content, QStringLiteral("openAIHelp"));
    connect(aiHelp, &QToolButton::clicked, model, &Model::openAIHelp);
    form->addRow(texts::aiLabel(),
                 row(content, {popup(content, model, controls::popup_ai, texts::aiProviders()),
                               configureAI, aiHelp}));
    QCheckBox* openAI = check(content, model, controls::button_openai, texts::openAINames(),
                              texts::openAIToolTip());
    openAI->setEnabled(false); // an indicator, set by the page
    form->addRow(QString(), openAI);

    // Recordings.
    form->addRow(heading(content, texts::recordingsSection()));
    form->addRow(QString(), check(content, model, controls::button_retina2, texts::retina2(),
                                  texts::retina2ToolTip()));
    form->addRow(QString(), check(content, model, controls::button_ffmpeg, texts::ffmpeg(), {},
                                  texts::ffmpegAccessible()));
    form->addRow(QString(), check(content, model, controls::button_hqgif, texts::hqGif()));
    QToolButton* qualityHelp = helpButton(content, QStringLiteral("qualityHelp"));
    connect(qualityHelp, &QToolButton::clicked, model, &Model::qualityHelp);
    form->addRow(texts::qualityLabel(),
                 row(content, {popup(content, model, controls::qualitySelect, texts::qualities(),
                                     texts::qualityToolTip()),
                               qualityHelp}));
    QComboBox* microphone = popup(content, model, controls::microphoneSelect);
    microphone->setPlaceholderText(texts::noDevice());
    form->addRow(texts::microphoneLabel(), microphone);
    form->addRow(texts::gainLabel(),
                 popup(content, model, controls::microphoneGainSelect, texts::gains(),
                       read(model, controls::gainToolTip).toString()));
    QComboBox* webcam = popup(content, model, controls::webcamSelect);
    webcam->setPlaceholderText(texts::noDevice());
    form->addRow(texts::webcamLabel(), webcam);
    form->addRow(QString(), check(content, model, controls::button_mirrored, texts::mirrored(),
                                  texts::mirroredLabel(), texts::mirroredLabel()));
    form->addRow(QString(), check(content, model, controls::button_hideSkyvessel,
                                  texts::hideSkyvessel(), {}, texts::hideSkyvesselAccessible()));
    form->addRow(QString(), check(content, model, controls::check_dnd, texts::dnd(), {},
                                  texts::dndAccessible()));
    form->addRow(QString(), check(content, model, controls::button_videoeditor,
                                  texts::videoEditor(), texts::videoEditorToolTip()));
    form->addRow(QString(), check(content, model, controls::toggle_expert, texts::expert()));
    return content;
}

void SettingsScreenshotsPage::layOut() {
    if (!m_model)
        return;
    // At most that high, never more than the window has: the window's height is bounded by
    // the screen, and the page scrolls inside.
    const int height = read(m_model, controls::scrollViewHeight).toInt();
    if (m_scroll->maximumHeight() != height)
        m_scroll->setMaximumHeight(height);
    m_scroll->setVerticalScrollBarPolicy(read(m_model, controls::scrollViewElastic).toBool()
                                             ? Qt::ScrollBarAsNeeded
                                             : Qt::ScrollBarAlwaysOff);
}

void SettingsScreenshotsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_model)
        return;
    if (m_sheet && !m_sheet->isVisible())
        QTimer::singleShot(0, m_sheet, [sheet = m_sheet] {
            if (sheet && !sheet->isVisible())
                sheet->open();
        });
    // The rule against the screen the window shows on; the primary one before it has one.
    const QScreen* screen =
        window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    m_model->resetup(screen ? screen->availableGeometry().height() : 0);
}

void SettingsScreenshotsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_model)
        m_model->viewWillDisappear();
}

void SettingsScreenshotsPage::showSheet() {
    const QString name = m_model ? read(m_model, controls::sheet).toString() : QString();
    if (name == m_sheetName)
        return;
    if (m_sheet) {
        DialogWindow* old = m_sheet;
        m_sheet = nullptr;
        old->disconnect(this);
        old->hide();
        old->deleteLater();
    }
    m_sheetName = name;
    if (name.isEmpty())
        return;
    DialogWindow* sheet = name == QLatin1String("pretty")           ? prettySheet()
                          : name == QLatin1String("watermarkText")  ? watermarkTextSheet()
                          : name == QLatin1String("watermarkImage") ? watermarkImageSheet()
                          : name == QLatin1String("openai")         ? openAISheet()
                                                                    : nullptr;
    if (!sheet)
        return;
    m_sheet = sheet;
    // Escape and the window's close button end the sheet as the model says.
    connect(sheet, &QDialog::rejected, this, [this] {
        if (m_model)
            m_model->cancelSheet();
    });
    // A sheet asked for before the settings window is on screen follows it there.
    if (window()->isVisible())
        sheet->open();
}

DialogWindow* SettingsScreenshotsPage::prettySheet() {
    Model* model = m_model;
    auto* frame = new WindowModel(texts::prettyTitle(), QSize(460, 480));
    auto* sheet = new DialogWindow(frame, window());
    frame->setParent(sheet);
    sheet->setObjectName(QStringLiteral("prettyConfig_panel"));
    auto* form = new QFormLayout;
    const std::tuple<QString, QString, int> sliders[] = {
        {controls::prettyConfig_padding, texts::padding(), 250},
        {controls::prettyConfig_radius, texts::radius(), 50},
        {controls::prettyConfig_shadow, texts::shadowSize(), 50}};
    for (const auto& [name, title, maximum] : sliders) {
        auto* slider = new QSlider(Qt::Horizontal, sheet);
        slider->setObjectName(name);
        slider->setRange(0, maximum);
        slider->setAccessibleName(title);
        const QString control = name;
        const auto apply = [slider, model, control] {
            const QSignalBlocker block(slider);
            slider->setValue(read(model, control).toInt());
        };
        apply();
        connect(model, &Model::formChanged, slider, apply);
        connect(slider, &QSlider::valueChanged, model,
                [model, control](int value) { model->setControl(control, value); });
        form->addRow(title, slider);
    }
    sheet->contentLayout()->addLayout(form);
    auto* preview = new QLabel(sheet);
    preview->setObjectName(QStringLiteral("prettyConfig_imageView"));
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(Model::kPreviewSize);
    auto* busy = new QProgressBar(sheet);
    busy->setObjectName(QStringLiteral("prettyConfig_progress"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    const auto applyPreview = [preview, busy, model] {
        const QImage image = read(model, controls::prettyConfig_image).value<QImage>();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(preview->devicePixelRatioF());
        preview->setPixmap(pixmap);
        busy->setVisible(read(model, controls::prettyConfig_progressVisible).toBool());
    };
    applyPreview();
    connect(model, &Model::previewChanged, preview, applyPreview);
    sheet->contentLayout()->addWidget(preview, 1);
    sheet->contentLayout()->addWidget(busy);
    QPushButton* close = sheet->buttonBox()->addButton(QDialogButtonBox::Close);
    close->setText(texts::close());
    close->setDefault(true);
    connect(close, &QPushButton::clicked, model, &Model::prettifyConfigureActionClose);
    return sheet;
}

DialogWindow* SettingsScreenshotsPage::watermarkTextSheet() {
    Model* model = m_model;
    auto* frame = new WindowModel(texts::watermarkTextTitle(), QSize(440, 160));
    auto* sheet = new DialogWindow(frame, window());
    frame->setParent(sheet);
    sheet->setObjectName(QStringLiteral("watermark_text_panel"));
    auto* form = new QFormLayout;
    auto* text = new QLineEdit(sheet);
    text->setObjectName(controls::watermark_text_text);
    text->setMaxLength(255);
    text->setText(read(model, controls::watermark_text_text).toString());
    connect(text, &QLineEdit::textEdited, model, [model](const QString& value) {
        model->setControl(controls::watermark_text_text, value);
    });
    form->addRow(texts::watermarkTextLabel(), text);
    auto* font = new QLabel(sheet);
    font->setObjectName(controls::watermark_text_font);
    const auto applyFont = [font, model] {
        font->setText(read(model, controls::watermark_text_font).toString());
        QFont shown = QGuiApplication::font();
        shown.setFamily(read(model, controls::watermark_text_fontFamily).toString());
        font->setFont(shown);
    };
    applyFont();
    connect(model, &Model::formChanged, font, applyFont);
    QPushButton* choose =
        button(sheet, QStringLiteral("configureWatermarkFont"), texts::chooseFont());
    connect(choose, &QPushButton::clicked, model, &Model::configureWatermarkFont);
    form->addRow(texts::watermarkFontLabel(), row(sheet, {font, choose}));
    form->addRow(texts::positionLabel(),
                 positions(sheet, model, controls::watermark_text_positionPrefix));
    sheet->contentLayout()->addLayout(form);
    QPushButton* save = sheet->buttonBox()->addButton(texts::save(), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, model, &Model::saveWatermark);
    return sheet;
}

DialogWindow* SettingsScreenshotsPage::watermarkImageSheet() {
    Model* model = m_model;
    auto* frame = new WindowModel(texts::watermarkImageTitle(), QSize(420, 300));
    auto* sheet = new DialogWindow(frame, window());
    frame->setParent(sheet);
    sheet->setObjectName(QStringLiteral("watermark_image_panel"));
    auto* preview = new QLabel(sheet);
    preview->setObjectName(controls::watermark_image_preview);
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(128, 128);
    const auto applyPreview = [preview, model] {
        const QImage image = read(model, controls::watermark_image_preview).value<QImage>();
        if (image.isNull()) {
            preview->setPixmap(QIcon::fromTheme(QStringLiteral("image-x-generic"),
                                                preview->style()->standardIcon(QStyle::SP_FileIcon))
                                   .pixmap(64, 64));
        } else {
            preview->setPixmap(QPixmap::fromImage(
                image.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    };
    applyPreview();
    connect(model, &Model::formChanged, preview, applyPreview);
    sheet->contentLayout()->addWidget(preview, 1);
    QPushButton* choose =
        button(sheet, QStringLiteral("selectWatermarkImage"), texts::chooseWatermarkImage());
    connect(choose, &QPushButton::clicked, model, &Model::selectWatermarkImage);
    auto* form = new QFormLayout;
    form->addRow(QString(), choose);
    form->addRow(texts::positionLabel(),
                 positions(sheet, model, controls::watermark_image_positionPrefix));
    sheet->contentLayout()->addLayout(form);
    QPushButton* save = sheet->buttonBox()->addButton(texts::save(), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, model, &Model::saveWatermark);
    return sheet;
}

DialogWindow* SettingsScreenshotsPage::openAISheet() {
    Model* model = m_model;
    auto* frame = new WindowModel(texts::openAITitle(), QSize(460, 170));
    auto* sheet = new DialogWindow(frame, window());
    frame->setParent(sheet);
    sheet->setObjectName(QStringLiteral("openai_panel"));
    auto* form = new QFormLayout;
    auto* key = new QLineEdit(sheet);
    key->setObjectName(controls::openai_apikey);
    key->setEchoMode(QLineEdit::Password);
    key->setText(read(model, controls::openai_apikey).toString());
    connect(key, &QLineEdit::textEdited, model,
            [model](const QString& value) { model->setControl(controls::openai_apikey, value); });
    form->addRow(texts::apiKeyLabel(), key);
    form->addRow(texts::detailLabel(),
                 popup(sheet, model, controls::openai_detail, texts::aiDetails()));
    form->addRow(QString(),
                 check(sheet, model, controls::button_openai_description, texts::description()));
    auto* busy = new QProgressBar(sheet);
    busy->setObjectName(controls::openai_loading);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumHeight(6);
    bindStates(busy, model, controls::openai_loading);
    form->addRow(QString(), busy);
    sheet->contentLayout()->addLayout(form);
    QPushButton* save = sheet->buttonBox()->addButton(texts::save(), QDialogButtonBox::ActionRole);
    save->setObjectName(controls::openai_saveButton);
    save->setDefault(true);
    bindStates(save, model, controls::openai_saveButton);
    connect(save, &QPushButton::clicked, model, &Model::dismissOpenAIPanel);
    return sheet;
}

void registerSettingsPageWidgets() {
    SettingsPageWidgets::registerWidget(
        Model::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
            auto* page = qobject_cast<Model*>(model);
            return page ? new SettingsScreenshotsPage(page, parent) : nullptr;
        });
    registerUploadsPageWidget();
    registerOlderGeneralPaneWidget();
    registerSyncServicePaneWidgets();
    registerOlderMediaPaneWidgets();
    registerLandingPageWidgets();
}

} // namespace sv
