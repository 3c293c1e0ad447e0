#include "connections/legacy/ui/LegacyConnectionSheets.h"

#include "connections/legacy/VXSettings_ServerViewController.h"
#include "connections/pages/VXSettings_ServerCloudViewController.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace sv::legacysheets {

namespace {

using M = VXSettings_ServerViewController;

QString label(M* model, const char* id) {
    return model->labels().value(QLatin1String(id)).toString();
}

// Follows the model's field and sets every edit there.
void bindLine(QLineEdit* edit, M* model, const QString& name) {
    auto apply = [edit, model, name] {
        const QString text = model->form().value(name).toString();
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(model->hasSelection());
    };
    apply();
    QObject::connect(model, &M::formChanged, edit, apply);
    QObject::connect(edit, &QLineEdit::textEdited, model,
                     [model, name](const QString& text) { model->setField(name, text); });
}

void bindCheck(QCheckBox* box, M* model, const QString& name) {
    auto apply = [box, model, name] {
        const bool on = model->form().value(name).toBool();
        if (box->isChecked() != on)
            box->setChecked(on);
        box->setEnabled(model->hasSelection());
    };
    apply();
    QObject::connect(model, &M::formChanged, box, apply);
    QObject::connect(box, &QCheckBox::toggled, model,
                     [model, name](bool on) { model->setField(name, on); });
}

void bindCombo(QComboBox* combo, M* model, const QString& name, const QStringList& items) {
    combo->addItems(items);
    auto apply = [combo, model, name] {
        const int row = model->form().value(name, -1).toInt();
        if (combo->currentIndex() != row)
            combo->setCurrentIndex(row);
        combo->setEnabled(model->hasSelection());
    };
    apply();
    QObject::connect(model, &M::formChanged, combo, apply);
    QObject::connect(combo, &QComboBox::activated, model,
                     [model, name](int row) { model->setField(name, row); });
}

QWidget* keyFileRow(M* model, const QString& name, bool isPrivate, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* choose = new QPushButton(row);
    choose->setObjectName(name);
    auto* clear = new QPushButton(label(model, "clear"), row);
    clear->setObjectName(isPrivate ? QStringLiteral("privateDeleteButton")
                                   : QStringLiteral("publicDeleteButton"));
    auto apply = [choose, clear, model, name] {
        choose->setText(model->form().value(name).toString());
        choose->setEnabled(model->hasSelection());
        clear->setEnabled(model->hasSelection());
    };
    apply();
    QObject::connect(model, &M::formChanged, row, apply);
    QObject::connect(choose, &QPushButton::clicked, model,
                     [model, isPrivate] { isPrivate ? model->privatKey() : model->publicKey(); });
    QObject::connect(clear, &QPushButton::clicked, model, [model, isPrivate] {
        isPrivate ? model->clearPrivateKey() : model->clearPublicKey();
    });
    line->addWidget(choose, 1);
    line->addWidget(clear);
    return row;
}

DialogWindow* dialog(M* model, QWidget* parent, const QString& objectName) {
    auto* window = new DialogWindow(model->sheetWindow(), parent);
    window->setObjectName(objectName);
    return window;
}

QPushButton* addButton(DialogWindow* window, const QString& title,
                       QDialogButtonBox::ButtonRole role, const QString& objectName) {
    QPushButton* b = window->buttonBox()->addButton(title, role);
    b->setObjectName(objectName);
    return b;
}

DialogWindow* editSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("editPanel"));
    QVBoxLayout* column = window->contentLayout();
    auto* tabs = new QTabBar(window);
    tabs->setObjectName(QStringLiteral("tabView"));
    for (const QString& t : model->tabTitles())
        tabs->addTab(t);
    column->addWidget(tabs);
    auto* stack = new QStackedWidget(window);
    const QStringList views{QStringLiteral("scp"), QStringLiteral("s3"),
                            QStringLiteral("rackspace"), QStringLiteral("customs3"),
                            QStringLiteral("b2")};
    for (const QString& v : views) {
        QWidget* f = form(model, v, stack);
        f->setObjectName(v + QStringLiteral("View"));
        stack->addWidget(f);
    }
    auto* none = new QWidget(stack);
    stack->addWidget(none);
    column->addWidget(stack, 1);
    auto apply = [model, tabs, stack, views, none] {
        const QString view = model->editView();
        const int at = int(views.indexOf(view));
        stack->setCurrentIndex(at >= 0 ? at : stack->indexOf(none));
        tabs->setVisible(at >= 0 && at <= 2);
        const int tab = model->form().value(QStringLiteral("tabIndex")).toInt();
        if (tabs->currentIndex() != tab) {
            QSignalBlocker block(tabs);
            tabs->setCurrentIndex(tab);
        }
    };
    apply();
    QObject::connect(model, &M::sheetChanged, window, apply);
    QObject::connect(model, &M::formChanged, window, apply);
    QObject::connect(tabs, &QTabBar::tabBarClicked, model, [model](int i) { model->selectTab(i); });
    QObject::connect(tabs, &QTabBar::currentChanged, window, apply);

    QPushButton* test = addButton(window, label(model, "test"), QDialogButtonBox::ActionRole,
                                  QStringLiteral("testConnection"));
    QObject::connect(test, &QPushButton::clicked, model, &M::testConnection);
    addButton(window, label(model, "cancel"), QDialogButtonBox::RejectRole,
              QStringLiteral("cancel"));
    QPushButton* done = addButton(window, label(model, "done"), QDialogButtonBox::ApplyRole,
                                  QStringLiteral("closeEditConnection"));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, model, &M::closeEditConnection);
    return window;
}

DialogWindow* azureSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("azurePanel"));
    window->contentLayout()->addWidget(form(model, QStringLiteral("azure"), window));
    QPushButton* test = addButton(window, label(model, "test"), QDialogButtonBox::ActionRole,
                                  QStringLiteral("testConnection"));
    QObject::connect(test, &QPushButton::clicked, model, &M::testConnection);
    addButton(window, label(model, "cancel"), QDialogButtonBox::RejectRole,
              QStringLiteral("cancel"));
    QPushButton* done = addButton(window, label(model, "done"), QDialogButtonBox::ApplyRole,
                                  QStringLiteral("closeEditConnection"));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, model, &M::closeEditConnection);
    return window;
}

DialogWindow* driveSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("drivePanel"));
    auto* hint = new QLabel(label(model, "driveHint"), window);
    hint->setObjectName(QStringLiteral("driveHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft);
    window->contentLayout()->addWidget(hint);
    // The first Google Drive kind can no longer sign in.
    QPushButton* signIn = addButton(window, label(model, "driveSignIn"),
                                    QDialogButtonBox::ActionRole, QStringLiteral("driveSignIn"));
    signIn->setEnabled(false);
    QPushButton* close = addButton(window, label(model, "close"), QDialogButtonBox::RejectRole,
                                   QStringLiteral("cancel"));
    close->setDefault(true);
    return window;
}

DialogWindow* cloudSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("cloudPanel"));
    auto* cloud = model->cloudController();
    auto* email = new QLabel(window);
    email->setObjectName(QStringLiteral("cloudHeadline"));
    bindText(email, cloud, &VXSettings_ServerCloudViewController::email,
             &VXSettings_ServerCloudViewController::changed);
    auto* error = new QLabel(window);
    error->setWordWrap(true);
    makeSecondary(error);
    bindText(error, cloud, &VXSettings_ServerCloudViewController::errorText,
             &VXSettings_ServerCloudViewController::changed);
    window->contentLayout()->addWidget(email);
    window->contentLayout()->addWidget(error);
    QPushButton* signUp = addButton(window, label(model, "cloudSignUp"),
                                    QDialogButtonBox::ActionRole, QStringLiteral("cloudSignUp"));
    QObject::connect(signUp, &QPushButton::clicked, cloud,
                     &VXSettings_ServerCloudViewController::loadSignupUrl);
    QPushButton* account = addButton(window, label(model, "cloudSignIn"),
                                     QDialogButtonBox::ActionRole, QStringLiteral("cloudAccount"));
    QObject::connect(account, &QPushButton::clicked, cloud,
                     &VXSettings_ServerCloudViewController::loadLoggedInUrl);
    addButton(window, label(model, "cancel"), QDialogButtonBox::RejectRole,
              QStringLiteral("cancel"));
    QPushButton* save = addButton(window, label(model, "save"), QDialogButtonBox::ApplyRole,
                                  QStringLiteral("cloudSave"));
    save->setDefault(true);
    bindEnabled(save, cloud, &VXSettings_ServerCloudViewController::saveEnabled,
                &VXSettings_ServerCloudViewController::changed);
    QObject::connect(save, &QPushButton::clicked, cloud,
                     &VXSettings_ServerCloudViewController::saveAndClose);
    return window;
}

DialogWindow* testSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("testConnectionPanel"));
    QVBoxLayout* column = window->contentLayout();
    auto* progress = new QProgressBar(window);
    progress->setObjectName(QStringLiteral("progressIndicator"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    bindVisible(progress, model, &M::testRunning, &M::testChanged);
    auto* status = new QLabel(window);
    status->setObjectName(QStringLiteral("testConnectionStatusImage"));
    bindText(status, model, &M::statusImage, &M::testChanged);
    auto* text = new QLabel(window);
    text->setObjectName(QStringLiteral("progressText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindText(text, model, &M::progressText, &M::testChanged);
    auto* error = new QLabel(window);
    error->setObjectName(QStringLiteral("originalError"));
    error->setWordWrap(true);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    makeSecondary(error);
    bindText(error, model, &M::originalError, &M::testChanged);
    column->addWidget(progress);
    column->addWidget(status);
    column->addWidget(text);
    column->addWidget(error);
    column->addStretch();
    // Closing always works, also while a test has not reported its end.
    QPushButton* close = addButton(window, label(model, "close"), QDialogButtonBox::RejectRole,
                                   QStringLiteral("closeTestConnection"));
    close->setDefault(true);
    return window;
}

DialogWindow* shortcutSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("shortcutPanel"));
    auto* recorderModel =
        new ShortcutRecorderModel(QString(), label(model, "shortcutLabel"), window);
    if (auto s = Shortcut::unarchive(model->shortcutData()))
        recorderModel->setShortcut(*s);
    auto* recorder = new ShortcutRecorder(recorderModel, window);
    recorder->setObjectName(QStringLiteral("shortcutView"));
    window->contentLayout()->addWidget(recorder);
    addButton(window, label(model, "cancel"), QDialogButtonBox::RejectRole,
              QStringLiteral("cancel"));
    QPushButton* done = addButton(window, label(model, "done"), QDialogButtonBox::ApplyRole,
                                  QStringLiteral("closeShortcut"));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, model, [model, recorderModel] {
        const Shortcut s = recorderModel->shortcut();
        model->closeShortcut(s.isValid() ? std::optional<Shortcut>(s) : std::nullopt);
    });
    return window;
}

DialogWindow* renameSheet(M* model, QWidget* parent) {
    DialogWindow* window = dialog(model, parent, QStringLiteral("renamePanel"));
    auto* edit = new QLineEdit(window);
    edit->setObjectName(QStringLiteral("connectionName"));
    bindLineEdit(edit, model, &M::connectionName, &M::setConnectionName, &M::textsChanged);
    window->contentLayout()->addWidget(edit);
    addButton(window, label(model, "cancel"), QDialogButtonBox::RejectRole,
              QStringLiteral("cancel"));
    QPushButton* save = addButton(window, label(model, "save"), QDialogButtonBox::ApplyRole,
                                  QStringLiteral("closeRenameConnection"));
    save->setDefault(true);
    QObject::connect(save, &QPushButton::clicked, model, &M::closeRenameConnection);
    edit->setFocus();
    return window;
}

QLineEdit* masked(DialogWindow* window, const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(window);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(placeholder);
    window->contentLayout()->addWidget(edit);
    return edit;
}

DialogWindow* passphraseSheet(M* model, QWidget* parent, bool isExport) {
    DialogWindow* window = dialog(
        model, parent, isExport ? QStringLiteral("exportPanel") : QStringLiteral("importPanel"));
    auto* prompt = new QLabel(label(model, isExport ? "exportPrompt" : "importPrompt"), window);
    prompt->setWordWrap(true);
    window->contentLayout()->addWidget(prompt);
    if (isExport) {
        QLineEdit* first =
            masked(window, QStringLiteral("exportPassphrase"), label(model, "passphrase"));
        bindLineEdit(first, model, &M::exportPassphrase, &M::setExportPassphrase, &M::textsChanged);
        QLineEdit* second = masked(window, QStringLiteral("exportPassphraseAgain"),
                                   label(model, "passphraseAgain"));
        bindLineEdit(second, model, &M::exportPassphraseAgain, &M::setExportPassphraseAgain,
                     &M::textsChanged);
        first->setFocus();
    } else {
        QLineEdit* field =
            masked(window, QStringLiteral("importPassphrase"), label(model, "passphrase"));
        bindLineEdit(field, model, &M::importPassphrase, &M::setImportPassphrase, &M::textsChanged);
        field->setFocus();
    }
    addButton(window, label(model, "cancel"), QDialogButtonBox::RejectRole,
              QStringLiteral("cancel"));
    QPushButton* go =
        addButton(window, label(model, isExport ? "exportButton" : "importButton"),
                  QDialogButtonBox::ApplyRole,
                  isExport ? QStringLiteral("exportAction") : QStringLiteral("importAction"));
    go->setDefault(true);
    QObject::connect(go, &QPushButton::clicked, model,
                     isExport ? &M::exportAction : &M::importAction);
    return window;
}

} // namespace

QWidget* form(M* model, const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QFormLayout(page);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const QVariant& v : model->fields(name)) {
        const QVariantMap f = v.toMap();
        const QString field = f.value(QStringLiteral("name")).toString();
        const QString kind = f.value(QStringLiteral("kind")).toString();
        const QString text = f.value(QStringLiteral("label")).toString();
        QWidget* control = nullptr;
        if (kind == QLatin1String("check")) {
            auto* box = new QCheckBox(text, page);
            bindCheck(box, model, field);
            box->setObjectName(field);
            box->setToolTip(f.value(QStringLiteral("toolTip")).toString());
            layout->addRow(QString(), box);
            continue;
        }
        if (kind == QLatin1String("region") || kind == QLatin1String("rackspaceRegion")) {
            auto* combo = new QComboBox(page);
            bindCombo(combo, model, field,
                      kind == QLatin1String("region") ? model->regionNames()
                                                      : model->rackspaceRegionNames());
            control = combo;
        } else if (kind == QLatin1String("privateKey") || kind == QLatin1String("publicKey")) {
            control = keyFileRow(model, field, kind == QLatin1String("privateKey"), page);
        } else {
            auto* edit = new QLineEdit(page);
            if (kind == QLatin1String("secure"))
                edit->setEchoMode(QLineEdit::Password);
            bindLine(edit, model, field);
            control = edit;
        }
        if (kind != QLatin1String("privateKey") && kind != QLatin1String("publicKey"))
            control->setObjectName(field);
        control->setToolTip(f.value(QStringLiteral("toolTip")).toString());
        layout->addRow(text, control);
    }
    return page;
}

DialogWindow* create(M* model, QWidget* parent) {
    const QString sheet = model->sheet();
    DialogWindow* window = nullptr;
    if (sheet == QLatin1String("edit"))
        window = editSheet(model, parent);
    else if (sheet == QLatin1String("azure"))
        window = azureSheet(model, parent);
    else if (sheet == QLatin1String("drive"))
        window = driveSheet(model, parent);
    else if (sheet == QLatin1String("cloud"))
        window = cloudSheet(model, parent);
    else if (sheet == QLatin1String("test"))
        window = testSheet(model, parent);
    else if (sheet == QLatin1String("shortcut"))
        window = shortcutSheet(model, parent);
    else if (sheet == QLatin1String("rename"))
        window = renameSheet(model, parent);
    else if (sheet == QLatin1String("export"))
        window = passphraseSheet(model, parent, true);
    else if (sheet == QLatin1String("import"))
        window = passphraseSheet(model, parent, false);
    // Cancel and Close end the sheet as Escape does (the buttons sit below the content).
    if (window)
        QObject::connect(window->buttonBox(), &QDialogButtonBox::rejected, window,
                         &QDialog::reject);
    return window;
}

} // namespace sv::legacysheets
