#include "settings/ui/SettingsUploadsPage.h"

#include "platform/WindowModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/TextStyle.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/ShortenerSheetsModel.h"
#include "settings/UploadsPage.h"
#include "settings/UploadsTexts.h"
#include "settings/ui/ManageFilenameWindow.h"
#include "settings/ui/SettingsWindow.h"
#include "settings/ui/ShortenerSheetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <mutex>

namespace sv {

namespace {

using Model = SettingsUploadsViewController;

QPushButton* linkButton(QWidget* parent) {
    auto* button = new QPushButton(uploadstexts::learnMore(), parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setUnderline(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    button->setFont(font);
    makeSecondary(button);
    return button;
}

QPushButton* button(const QString& title, QWidget* parent) {
    return new QPushButton(title, parent);
}

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    makeHeading(label, 1.1);
    return label;
}

} // namespace

SettingsUploadsPage::SettingsUploadsPage(SettingsUploadsViewController* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(Model::kIdentifier);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollView"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll);
    auto* content = new QWidget(m_scroll);
    m_scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);

    const auto section = [&](const QString& title) {
        column->addSpacing(10);
        column->addWidget(sectionHeading(title, content));
    };
    const auto add = [&](const QString& name) { column->addWidget(control(name, content)); };
    // Side by side, wrapping where the page is narrow.
    const auto row = [&](std::initializer_list<QWidget*> widgets) {
        auto* line = new FlowLayout(nullptr, 6);
        for (QWidget* w : widgets)
            line->addWidget(w);
        column->addLayout(line);
    };

    // File names.
    section(uploadstexts::filenamesHeading());
    auto* lengthButton = button(uploadstexts::randomizeLengthButton(), content);
    lengthButton->setObjectName(QStringLiteral("button_randomize"));
    bindEnabled(lengthButton, model, &Model::randomizeLengthEnabled, &Model::valuesChanged);
    connect(lengthButton, &QPushButton::clicked, model, &Model::openRandomLengthSheet);
    row({control(QStringLiteral("randomize"), content), lengthButton});
    auto* sample = new QLabel(content);
    sample->setObjectName(QStringLiteral("textfield_randomizeSample"));
    makeSecondary(sample);
    bindText(sample, model, &Model::randomizeSample, &Model::valuesChanged);
    column->addWidget(sample);
    add(QStringLiteral("replacement"));
    auto* manage = button(uploadstexts::manageFilenameButton(), content);
    manage->setObjectName(QStringLiteral("button_manageFilenameConfig"));
    connect(manage, &QPushButton::clicked, model, &Model::manageFilenameConfig);
    auto* overrideNote = new QLabel(uploadstexts::overrideNote(), content);
    overrideNote->setWordWrap(true);
    makeSecondary(overrideNote);
    auto* overrideHelp = linkButton(content);
    overrideHelp->setObjectName(QStringLiteral("button_override"));
    connect(overrideHelp, &QPushButton::clicked, model, &Model::openOverrideHelp);
    row({manage});
    row({overrideNote, overrideHelp});

    // Conversions.
    section(uploadstexts::conversionsHeading());
    for (const char* name : {"zip", "markdown", "email", "markitdown", "heic"})
        add(QString::fromLatin1(name));

    // After the upload.
    section(uploadstexts::linksHeading());
    add(QStringLiteral("connection"));
    add(QStringLiteral("clipboard"));
    add(QStringLiteral("earlyCopyForm"));
    add(QStringLiteral("open"));
    add(QStringLiteral("doNotCopy"));
    auto* hashHelp = linkButton(content);
    hashHelp->setObjectName(QStringLiteral("button_hash"));
    connect(hashHelp, &QPushButton::clicked, model, &Model::openHashHelp);
    row({control(QStringLiteral("hash"), content), hashHelp});
    add(QStringLiteral("dnd"));

    // Automatic deletion.
    section(uploadstexts::deletionHeading());
    auto* deletionHelp = new QLabel(content);
    deletionHelp->setObjectName(QStringLiteral("automaticDeletionHelp"));
    deletionHelp->setWordWrap(true);
    makeSecondary(deletionHelp);
    bindText(deletionHelp, model, &Model::automaticDeletionHelp, &Model::valuesChanged);
    column->addWidget(deletionHelp);
    auto* deletionMark = new QLabel(uploadstexts::deletionOn(), content);
    deletionMark->setObjectName(QStringLiteral("automaticDeletionCheck"));
    bindVisible(deletionMark, model, &Model::automaticDeletionMarkVisible, &Model::valuesChanged);
    auto* deletion = button(uploadstexts::deletionButton(), content);
    deletion->setObjectName(QStringLiteral("button_manageAutomaticDeletion"));
    connect(deletion, &QPushButton::clicked, model, &Model::openAutomaticDeletionSheet);
    auto* activity = button(uploadstexts::activityLogButton(), content);
    activity->setObjectName(QStringLiteral("openActivityLog"));
    connect(activity, &QPushButton::clicked, model, &Model::openActivityLog);
    auto* scheduled = button(uploadstexts::scheduledDeletionsButton(), content);
    scheduled->setObjectName(QStringLiteral("openScheduledDeletions"));
    connect(scheduled, &QPushButton::clicked, model, &Model::openScheduledDeletions);
    row({deletion, deletionMark});
    row({activity, scheduled});

    // Encryption.
    section(uploadstexts::encryptionHeading());
    auto* encryption = button(uploadstexts::encryptionButton(), content);
    encryption->setObjectName(QStringLiteral("button_encryption"));
    connect(encryption, &QPushButton::clicked, model, &Model::openEncryptionSheet);
    auto* encryptionMark = new QLabel(uploadstexts::encryptionOn(), content);
    encryptionMark->setObjectName(QStringLiteral("encryptionCheck"));
    bindVisible(encryptionMark, model, &Model::encryptionMarkVisible, &Model::valuesChanged);
    auto* encryptionHelp = linkButton(content);
    encryptionHelp->setObjectName(QStringLiteral("button_encryptionHelp"));
    connect(encryptionHelp, &QPushButton::clicked, model, &Model::openEncryptionHelp);
    row({encryption, encryptionMark, encryptionHelp});

    // The drop zone.
    section(uploadstexts::zoneHeading());
    if (model->zoneAvailable()) {
        auto* zoneHelp = linkButton(content);
        zoneHelp->setObjectName(QStringLiteral("button_zone"));
        connect(zoneHelp, &QPushButton::clicked, model, &Model::openZoneHelp);
        row({control(QStringLiteral("zone"), content), zoneHelp});
        row({control(QStringLiteral("zoneSize"), content),
             control(QStringLiteral("zonePosition"), content)});
        add(QStringLiteral("zoneAboveMenuBar"));
        add(QStringLiteral("wiggle"));
    } else {
        auto* reason = new QLabel(model->zoneUnavailableReason(), content);
        reason->setObjectName(QStringLiteral("zoneUnavailable"));
        reason->setWordWrap(true);
        makeSecondary(reason);
        column->addWidget(reason);
    }

    // The shortener.
    section(uploadstexts::shortenerHeading());
    auto* configure = button(uploadstexts::shortenerButton(), content);
    configure->setObjectName(QStringLiteral("button_shortener"));
    bindEnabled(configure, model, &Model::shortenerConfigureEnabled, &Model::valuesChanged);
    connect(configure, &QPushButton::clicked, model, &Model::configureShortener);
    row({control(QStringLiteral("shortener"), content), configure});

    column->addSpacing(10);
    auto* expert = new QCheckBox(uploadstexts::expertToggle(), content);
    expert->setObjectName(QStringLiteral("toggle_expert"));
    bindProperty(expert, model, &Model::valuesChanged,
                 [expert, model] { expert->setChecked(model->expertMode()); });
    connect(expert, &QCheckBox::clicked, model, &Model::toggleExpertMode);
    column->addWidget(expert);
    column->addStretch(1);

    bindProperty(m_scroll, model, &Model::scrollChanged,
                 [this] { m_scroll->setMaximumHeight(m_model->scrollHeight()); });

    connect(model, &Model::sheetRequested, this,
            [this](const QString& which) { openSheet(pageSheet(which, window())); });
    connect(model, &Model::manageFilenameRequested, this, [this] {
        openSheet(ManageFilenameWindow::manageFilenameWindow(std::nullopt, window()));
    });
    connect(model, &Model::shortenerSheetRequested, this,
            [this] { openSheet(new ShortenerSheetDialog(m_model->shortenerSheets(), window())); });
    connect(model, &Model::endSheetRequested, this, &SettingsUploadsPage::endSheet);
}

SettingsUploadsPage::~SettingsUploadsPage() {
    // No sheet outlives its page.
    endSheet();
}

QWidget* SettingsUploadsPage::control(const QString& name, QWidget* parent) {
    const Model::Control* c = Model::control(name);
    Model* model = m_model;
    const QString tip = model->toolTip(name);
    if (c->kind == Model::Kind::Check) {
        auto* box = new QCheckBox(model->title(name), parent);
        box->setObjectName(QStringLiteral("check_") + name);
        box->setToolTip(tip);
        const auto refresh = [box, model, name] {
            box->setChecked(model->value(name).toBool());
            box->setEnabled(model->isEnabled(name));
        };
        refresh();
        connect(model, &Model::controlChanged, box, [refresh, name](const QString& changed) {
            if (changed == name)
                refresh();
        });
        connect(box, &QCheckBox::clicked, model,
                [model, name](bool on) { model->setValue(name, on); });
        return box;
    }
    auto* holder = new QWidget(parent);
    auto* line = new FlowLayout(holder, 6);
    auto* label = new QLabel(model->title(name), holder);
    auto* combo = new QComboBox(holder);
    combo->setObjectName(QStringLiteral("popup_") + name);
    combo->addItems(model->items(name));
    combo->setToolTip(tip);
    label->setBuddy(combo);
    line->addWidget(label);
    line->addWidget(combo);
    const auto refresh = [combo, model, name] {
        combo->setCurrentIndex(model->value(name).toInt());
        combo->setEnabled(model->isEnabled(name));
    };
    refresh();
    connect(model, &Model::controlChanged, combo, [refresh, name](const QString& changed) {
        if (changed == name)
            refresh();
    });
    connect(combo, &QComboBox::activated, model,
            [model, name](int index) { model->setValue(name, index); });
    return holder;
}

QDialog* SettingsUploadsPage::standaloneSheet(const QString& which) {
    auto* model = new Model;
    auto* page = new SettingsUploadsPage(model);
    model->setParent(page);
    QDialog* sheet = nullptr;
    if (const int value = Model::shortenerSheetNamed(which)) {
        model->shortenerSheets()->open(value);
        sheet = new ShortenerSheetDialog(model->shortenerSheets());
    } else if (which == QLatin1String("randomLength") || which == QLatin1String("encryption") ||
               which == QLatin1String("automaticDeletion")) {
        if (which == QLatin1String("randomLength"))
            model->openRandomLengthSheet();
        sheet = page->pageSheet(which, nullptr);
    }
    if (!sheet) {
        delete page;
        return nullptr;
    }
    page->setParent(sheet);
    page->hide();
    connect(model, &Model::endSheetRequested, sheet, &QDialog::close);
    return sheet;
}

QDialog* SettingsUploadsPage::pageSheet(const QString& which, QWidget* parent) {
    Model* model = m_model;
    QString title = uploadstexts::randomLengthTitle();
    if (which == QLatin1String("encryption"))
        title = uploadstexts::encryptionTitle();
    else if (which == QLatin1String("automaticDeletion"))
        title = uploadstexts::deletionTitle();
    // As tall as its content needs (the kit never makes a window smaller than that).
    auto* windowModel = new WindowModel(title, QSize(440, 0));
    auto* dialog = new DialogWindow(windowModel, parent);
    windowModel->setParent(dialog);
    dialog->setObjectName(QStringLiteral("panel_") + which);
    QVBoxLayout* layout = dialog->contentLayout();
    if (which == QLatin1String("randomLength")) {
        auto* line = new QHBoxLayout;
        auto* slider = new QSlider(Qt::Horizontal, dialog);
        slider->setObjectName(QStringLiteral("slider_randomize"));
        slider->setRange(1, 100);
        slider->setValue(model->randomLength());
        auto* label = new QLabel(dialog);
        bindText(label, model, &Model::randomLengthLabel, &Model::randomLengthChanged);
        connect(slider, &QSlider::valueChanged, model, &Model::setRandomLength);
        line->addWidget(slider, 1);
        line->addWidget(label);
        layout->addLayout(line);
    } else if (which == QLatin1String("encryption")) {
        auto* text = new QLabel(uploadstexts::encryptionText(), dialog);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto* box = new QCheckBox(uploadstexts::encryptionCheck(), dialog);
        box->setObjectName(QStringLiteral("encryption"));
        bindChecked(box, model, &Model::encryptUploads, &Model::setEncryptUploads,
                    &Model::encryptUploadsChanged);
        layout->addWidget(box);
    } else {
        auto* form = new QFormLayout;
        form->addRow(control(QStringLiteral("automaticDeletionType"), dialog));
        form->addRow(control(QStringLiteral("automaticDeletion"), dialog));
        layout->addLayout(form);
        auto* help = new QLabel(dialog);
        help->setWordWrap(true);
        makeSecondary(help);
        bindText(help, model, &Model::automaticDeletionHelp, &Model::valuesChanged);
        layout->addWidget(help);
    }
    layout->addStretch(1);
    // The button box goes below the content.
    QPushButton* done =
        dialog->buttonBox()->addButton(uploadstexts::done(), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    if (which == QLatin1String("encryption"))
        connect(done, &QPushButton::clicked, model, &Model::closeEncryptionSheet);
    else
        connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

void SettingsUploadsPage::openSheet(QDialog* sheet) {
    endSheet();
    m_sheet = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

void SettingsUploadsPage::endSheet() {
    if (m_sheet) {
        QDialog* sheet = m_sheet;
        m_sheet = nullptr;
        sheet->close();
    }
}

void SettingsUploadsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QScreen* screen = this->screen())
        m_model->setAvailableScreenHeight(screen->availableGeometry().height());
}

void registerUploadsPageWidget() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerUploadsPage();
        SettingsPageWidgets::registerWidget(
            Model::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
                auto* page = qobject_cast<Model*>(model);
                return page ? new SettingsUploadsPage(page, parent) : nullptr;
            });
    });
}

} // namespace sv
