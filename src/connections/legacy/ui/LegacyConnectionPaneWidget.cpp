#include "connections/legacy/ui/LegacyConnectionPaneWidget.h"

#include "connections/legacy/LegacyConnectionPane.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "connections/legacy/ui/LegacyConnectionSheets.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/TextStyle.h"
#include "settings/ui/SettingsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <mutex>

namespace sv {

namespace {

using M = VXSettings_ServerViewController;
using T = VXSettings_ServerConnectionsDataSource;

QString label(M* model, const char* id) {
    return model->labels().value(QLatin1String(id)).toString();
}

QPushButton* button(const QString& name, const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

LegacyConnectionPaneWidget::LegacyConnectionPaneWidget(M* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_table(new QListWidget(this))
    , m_mainView(new QWidget(this))
    , m_infoView(new QLabel(this)) {
    setObjectName(M::kIdentifier);
    T* table = model->connectionDelegate();
    auto* column = new QVBoxLayout(this);

    auto* list = new QVBoxLayout(m_mainView);
    list->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setUniformItemSizes(true);
    list->addWidget(m_table);
    column->addWidget(m_mainView, 1);

    m_infoView->setObjectName(QStringLiteral("helpView"));
    m_infoView->setText(label(model, "helpText"));
    m_infoView->setWordWrap(true);
    m_infoView->setAlignment(Qt::AlignCenter);
    makeSecondary(m_infoView);
    column->addWidget(m_infoView, 1);
    bindVisible(m_infoView, model, &M::helpVisible, &M::formChanged);
    bindVisible(m_mainView, model, &M::hasSelection, &M::formChanged);

    // The create menu, delete and import below the table.
    auto* bar = new QHBoxLayout;
    auto* create = new QToolButton(this);
    create->setObjectName(QStringLiteral("createConnectionMenu"));
    create->setText(label(model, "addSymbol"));
    create->setAccessibleName(label(model, "createMenu"));
    create->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(create);
    for (const QVariant& v : model->labels().value(QStringLiteral("create")).toList()) {
        const QVariantMap e = v.toMap();
        QAction* a =
            menu->addAction(menus::actionText(e.value(QStringLiteral("title")).toString()));
        a->setObjectName(QStringLiteral("create%1").arg(e.value(QStringLiteral("tag")).toInt()));
        a->setToolTip(e.value(QStringLiteral("accessibleName")).toString());
        const int tag = e.value(QStringLiteral("tag")).toInt();
        connect(a, &QAction::triggered, table, [table, tag] { table->addConnectionBtn(tag); });
    }
    create->setMenu(menu);
    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("deleteConnectionButton"));
    remove->setText(label(model, "removeSymbol"));
    remove->setAccessibleName(label(model, "delete"));
    remove->setToolTip(label(model, "delete"));
    connect(remove, &QToolButton::clicked, model, [model] { model->deleteShortcut(); });
    QPushButton* import =
        button(QStringLiteral("importFromOtherMacButton"), label(model, "import"), this);
    import->setAccessibleName(label(model, "importAccessible"));
    connect(import, &QPushButton::clicked, model, &M::importConnection);
    QPushButton* help = button(QStringLiteral("helpButton"), label(model, "help"), this);
    connect(help, &QPushButton::clicked, model, &M::helpAction);
    bar->addWidget(create);
    bar->addWidget(remove);
    bar->addStretch();
    bar->addWidget(import);
    bar->addWidget(help);
    column->addLayout(bar);

    // What the selected connection offers.
    auto* actions = new QHBoxLayout;
    struct RowAction {
        const char* id;
        const char* objectName;
        void (M::*action)(int);
    };
    const RowAction rowActions[] = {{"edit", "editButton", &M::editConnection},
                                    {"rename", "renameButton", &M::renameConnection},
                                    {"makeDefault", "makeDefaultButton", &M::makeDefault},
                                    {"shortcut", "shortcutButton", &M::editShortcut}};
    for (const auto& [id, objectName, action] : rowActions) {
        QPushButton* b = button(QLatin1String(objectName), label(model, id), this);
        connect(b, &QPushButton::clicked, model,
                [model, action = action] { (model->*action)(-1); });
        bindEnabled(b, model, &M::hasSelection, &M::formChanged);
        actions->addWidget(b);
    }
    QPushButton* exportButton =
        button(QStringLiteral("exportButton"), label(model, "export"), this);
    connect(exportButton, &QPushButton::clicked, model, &M::exportConnection);
    bindEnabled(exportButton, model, &M::hasSelection, &M::formChanged);
    actions->addWidget(exportButton);
    actions->addStretch();
    column->addLayout(actions);

    fillRows();
    connect(table, &T::rowsChanged, this, &LegacyConnectionPaneWidget::fillRows);
    connect(table, &T::selectionChanged, this, [this, table] {
        const int row = table->selectedRow();
        if (m_table->currentRow() != row) {
            QSignalBlocker block(m_table);
            m_table->setCurrentRow(row);
        }
    });
    connect(m_table, &QListWidget::currentRowChanged, table, [table](int row) {
        if (!table->noConnections() && row != table->selectedRow())
            table->selectRow(row);
    });
    connect(m_table, &QListWidget::itemDoubleClicked, model, [model] { model->editConnection(); });
    connect(model, &M::sheetChanged, this, &LegacyConnectionPaneWidget::showSheet);
    showSheet();
}

LegacyConnectionPaneWidget::~LegacyConnectionPaneWidget() {
    if (m_sheet) {
        m_sheet->disconnect(this);
        delete m_sheet;
    }
}

void LegacyConnectionPaneWidget::fillRows() {
    T* table = m_model->connectionDelegate();
    QSignalBlocker block(m_table);
    m_table->clear();
    if (table->noConnections()) {
        auto* item = new QListWidgetItem(table->placeholderText(), m_table);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, table->rowHeight()));
        item->setData(Qt::UserRole, QStringLiteral("noConnectionRow"));
        return;
    }
    for (const QVariantMap& row : table->rows()) {
        auto* item = new QListWidgetItem(row.value(QStringLiteral("title")).toString(), m_table);
        item->setSizeHint(QSize(0, table->rowHeight()));
        item->setData(Qt::UserRole, row.value(QStringLiteral("key")));
        item->setToolTip(row.value(QStringLiteral("name")).toString());
    }
    m_table->setCurrentRow(table->selectedRow());
}

void LegacyConnectionPaneWidget::showSheet() {
    const QString name = m_model->sheet();
    if (name == m_sheetName && (m_sheet || name.isEmpty()))
        return;
    if (m_sheet) {
        m_sheet->disconnect(this);
        m_sheet->disconnect(m_model);
        m_sheet->hide();
        m_sheet->deleteLater();
    }
    m_sheetName = name;
    m_sheet = legacysheets::create(m_model, window());
    if (!m_sheet)
        return;
    M* model = m_model;
    connect(m_sheet, &QDialog::rejected, model, [model] { model->cancelSheet(); });
    m_sheet->open();
}

LegacyConnectionWindow::LegacyConnectionWindow(M* model, QWidget* parent)
    : DocumentWindow(model, parent)
    , m_model(model) {
    setObjectName(M::kWindowName);
    setCentralWidget(new LegacyConnectionPaneWidget(model, this));
    // After the pane, so that the pane (and its sheet) goes first.
    model->setParent(this);
}

void LegacyConnectionWindow::openSheet(const QString& sheet) {
    if (sheet == QLatin1String("edit"))
        m_model->editConnection();
    else if (sheet == QLatin1String("rename"))
        m_model->renameConnection();
    else if (sheet == QLatin1String("shortcut"))
        m_model->editShortcut();
    else if (sheet == QLatin1String("export"))
        m_model->exportConnection();
    else if (sheet == QLatin1String("import"))
        m_model->importConnection();
    else if (sheet == QLatin1String("test"))
        m_model->testConnection();
}

void LegacyConnectionPaneWidget::registerPane() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerLegacyConnectionPane();
        SettingsPageWidgets::registerWidget(
            M::kIdentifier, [](QObject* model, QWidget* parent) -> QWidget* {
                auto* pane = qobject_cast<M*>(model);
                return pane ? new LegacyConnectionPaneWidget(pane, parent) : nullptr;
            });
    });
}

} // namespace sv
