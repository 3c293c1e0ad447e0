#include "connections/list/ui/ConnectionsPage.h"

#include "connections/list/ConnectionListTexts.h"
#include "connections/list/ConnectionUploadPreferences.h"
#include "connections/list/SettingsConnectionsViewController.h"
#include "connections/list/ui/ConnectionEditSheet.h"
#include "platform/ShortcutRecorderModel.h"
#include "platform/ui/DialogButtonOrder.h"
#include "platform/ui/ShortcutRecorder.h"
#include "platform/ui/SymbolIcons.h"
#include "store/ConnectionIcons.h"
#include "platform/ui/VXNSMenuButton.h"
#include "settings/ui/ManageFilenameWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace tx = connlisttexts;

namespace {

QLabel* badge(const QString& symbol, const QString& tip, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(
        symbolicons::icon(symbol, parent->palette().color(QPalette::Text)).pixmap(16, 16));
    label->setFixedSize(16, 16);
    label->setToolTip(tip);
    label->hide();
    return label;
}

template <typename Button>
Button* control(const QString& objectName, const QString& symbol, const QString& tip,
                QWidget* parent) {
    auto* b = new Button(parent);
    b->setObjectName(objectName);
    b->setIcon(symbolicons::icon(symbol, parent->palette().color(QPalette::Text)));
    b->setFlat(true);
    b->setFixedSize(24, 24);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// --- the row view

VXConnectionTableImageCellView::VXConnectionTableImageCellView(QTableView* table, QMenu* menu,
                                                               QAction* showInChooserItem,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_table(table)
    , m_menu(menu)
    , m_showInChooserItem(showInChooserItem) {
    setObjectName(QStringLiteral("connectionRow"));
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(8);
    image = new QLabel(this);
    image->setObjectName(QStringLiteral("image"));
    image->setFixedSize(28, 28);
    image->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(image);
    name = new QLabel(this);
    name->setObjectName(QStringLiteral("name"));
    name->setContextMenuPolicy(Qt::NoContextMenu);
    // The name keeps its whole width; the gaps between the badges give way first.
    name->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    layout->addWidget(name, 1);
    selectedLabel = new QLabel(tx::defaultLabel(), this);
    selectedLabel->setObjectName(QStringLiteral("selectedLabel"));
    selectedLabel->hide();
    layout->addWidget(selectedLabel);
    autoDeletion = badge(tx::autoDeletionSymbol(), tx::autoDeletionTooltip(), this);
    autoDeletion->setObjectName(QStringLiteral("autoDeletion"));
    layout->addWidget(autoDeletion);
    m_trailingGap = new QWidget(this);
    m_trailingGap->setFixedWidth(6);
    layout->addWidget(m_trailingGap);
    defaultConneciton = badge(tx::defaultSymbol(), tx::defaultTooltip(), this);
    defaultConneciton->setObjectName(QStringLiteral("defaultConneciton"));
    layout->addWidget(defaultConneciton);
    settingsBtn = control<VXNSMenuButtonNoHighlight>(
        QStringLiteral("settingsButton"), tx::preferencesSymbol(), tx::preferencesTooltip(), this);
    credentialsBtn =
        control<VXNSMenuButtonNoHighlight>(QStringLiteral("credentialsButton"),
                                           tx::credentialsSymbol(), tx::credentialsTooltip(), this);
    menuBtn = control<VXNSMenuButton>(QStringLiteral("menuButton"), tx::moreSymbol(),
                                      tx::moreTooltip(), this);
    // Its symbol alone: the button is as small as the others, a text beside it would be cut.
    for (VXNSMenuButton* b : {settingsBtn, credentialsBtn, menuBtn}) {
        b->setTableView(table);
        b->setGraphicsEffect(new QGraphicsOpacityEffect(b));
        layout->addWidget(b);
    }
    // The two action buttons send their own action, not the menu.
    for (VXNSMenuButton* b : {settingsBtn, credentialsBtn})
        QObject::disconnect(b, &QPushButton::clicked, b, &VXNSMenuButton::openMenu);
    menuBtn->setRowMenu(menu, showInChooserItem);
    setControlsOpacity(0.5);
}

void VXConnectionTableImageCellView::fill(const QVariantMap& row) {
    name->setText(row.value(QStringLiteral("name")).toString());
    // The provider's mark, or the symbol of the type's kind.
    const QString type = row.value(QStringLiteral("uploadMethod")).toString();
    const QIcon icon = symbolicons::markOrSymbol(connectionicons::providerMark(type), connectionicons::typeSymbol(type),
                                                 palette().color(QPalette::WindowText), 24);
    image->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(QSize(24, 24), devicePixelRatioF()));
    image->setAlignment(Qt::AlignCenter);
    image->setVisible(!image->pixmap().isNull());
    const bool isDefault = row.value(QStringLiteral("isDefault")).toBool();
    selectedLabel->setVisible(isDefault);
    defaultConneciton->setVisible(isDefault);
    autoDeletion->setVisible(row.value(QStringLiteral("autoDeletion")).toBool());
    menuBtn->setShowInChooser(row.value(QStringLiteral("showInChooser")).toBool());
    updateIconConstraints();
}

void VXConnectionTableImageCellView::setSelected(bool selected) {
    // On the selection's colour the texts take its text colour; a greyed "Default" would not
    // read there.
    const QPalette base = m_table ? m_table->palette() : palette();
    for (QLabel* label : {name, selectedLabel}) {
        QPalette p = label->palette();
        QColor text = base.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (label == selectedLabel && !selected) {
            // A secondary colour halfway to the background, legible on light and dark.
            const QColor back = base.color(QPalette::Base);
            text = QColor((text.red() * 2 + back.red()) / 3, (text.green() * 2 + back.green()) / 3,
                          (text.blue() * 2 + back.blue()) / 3);
        }
        p.setColor(QPalette::WindowText, text);
        label->setPalette(p);
    }
}

void VXConnectionTableImageCellView::updateIconConstraints() {
    m_trailingGap->setFixedWidth(defaultConneciton->isVisibleTo(this) ? 24 : 6);
}

int VXConnectionTableImageCellView::controlsOpacityPercent() const {
    return qRound(m_opacity * 100);
}

void VXConnectionTableImageCellView::setControlsOpacity(qreal opacity) {
    m_opacity = opacity;
    for (VXNSMenuButton* b : {settingsBtn, credentialsBtn, menuBtn})
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(b->graphicsEffect()))
            effect->setOpacity(opacity);
}

void VXConnectionTableImageCellView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setControlsOpacity(1.0);
}

void VXConnectionTableImageCellView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setControlsOpacity(0.5);
}

void VXConnectionTableImageCellView::contextMenuEvent(QContextMenuEvent* event) {
    // The row becomes the only selected one and its menu opens where the click was.
    const QModelIndex index = m_table->indexAt(mapTo(m_table->viewport(), QPoint(1, 1)));
    if (!index.isValid() || !m_menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_table->selectRow(index.row());
    if (m_showInChooserItem)
        m_showInChooserItem->setChecked(menuBtn->property("showInChooser").toBool());
    m_menu->popup(event->globalPos());
}

void VXConnectionTableImageCellView::mousePressEvent(QMouseEvent* event) {
    m_pressPosition = event->position().toPoint();
    const QModelIndex index = m_table->indexAt(mapTo(m_table->viewport(), QPoint(1, 1)));
    if (index.isValid() && event->button() == Qt::LeftButton)
        m_table->selectRow(index.row());
    QWidget::mousePressEvent(event);
}

void VXConnectionTableImageCellView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPosition).manhattanLength() >=
            QApplication::startDragDistance())
        Q_EMIT dragStarted();
    QWidget::mouseMoveEvent(event);
}

// --- the page

ConnectionsPage::ConnectionsPage(SettingsConnectionsViewController* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(SettingsConnectionsViewController::kIdentifier);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);

    auto* bar = new QHBoxLayout;
    auto* title = new QLabel(tx::pageTitle(), this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    bar->addWidget(title, 1);
    m_filter = new QToolButton(this);
    m_filter->setObjectName(QStringLiteral("filterButton"));
    m_filter->setToolTip(tx::filterTooltip());
    m_filter->setAccessibleName(tx::filterTooltip());
    m_filter->setIconSize(QSize(20, 20));
    m_filter->setText(tx::filterTitle());
    m_filter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filter->setPopupMode(QToolButton::InstantPopup);
    auto* filterMenu = new QMenu(m_filter);
    QAction* filterItem = filterMenu->addAction(tx::filterShowInChooser());
    filterItem->setObjectName(QStringLiteral("filterShowInChooser"));
    filterItem->setCheckable(true);
    m_filter->setMenu(filterMenu);
    connect(filterItem, &QAction::triggered, model,
            [model](bool on) { model->setFilterShowInChooser(on); });
    auto applyFilter = [this, model, filterItem] {
        filterItem->setChecked(model->filterShowInChooser());
        m_filter->setIcon(
            symbolicons::icon(model->filterIconName(), palette().color(QPalette::Text)));
    };
    connect(model, &SettingsConnectionsViewController::filterChanged, this, applyFilter);
    applyFilter();
    bar->addWidget(m_filter);
    column->addLayout(bar);

    m_rows = new QStandardItemModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setModel(m_rows);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(SettingsConnectionsViewController::kRowHeight);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->viewport()->setAcceptDrops(true);
    m_table->viewport()->installEventFilter(this);
    column->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tx::addConnection(), this);
    add->setObjectName(QStringLiteral("addConnectionBtn"));
    connect(add, &QPushButton::clicked, model,
            &SettingsConnectionsViewController::addConnectionBtn);
    buttons->addWidget(add);
    buttons->addStretch();
    auto* help = new QPushButton(tx::help(), this);
    help->setObjectName(QStringLiteral("openHelpBtn"));
    connect(help, &QPushButton::clicked, model, &SettingsConnectionsViewController::openHelpBtn);
    buttons->addWidget(help);
    column->addLayout(buttons);

    // The row menu: every item works on the selected row, which opening the menu set.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("connectionMenu"));
    auto item = [this](const QString& title, const char* name,
                       void (SettingsConnectionsViewController::*action)(int)) {
        QAction* a = m_menu->addAction(title);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, m_model, [this, action] { (m_model->*action)(-1); });
        return a;
    };
    using M = SettingsConnectionsViewController;
    item(tx::menuEdit(), "editConnection", &M::editConnection);
    item(tx::menuRename(), "renameConnection", &M::renameConnection);
    item(tx::menuMakeDefault(), "makeDefault", &M::makeDefault);
    item(tx::menuPreferences(), "editPreferences", &M::editPreferences);
    item(tx::menuShortcut(), "shortcut", &M::shortcut);
    m_showInChooser =
        item(tx::menuShowInChooser(), "showInChooserMenuItem", &M::showInChooserAction);
    m_menu->addSeparator();
    item(tx::menuDuplicate(), "duplicateAction", &M::duplicateAction);
    item(tx::menuExport(), "exportConnection", &M::exportConnection);
    item(tx::menuShare(), "synchronizeConnection", &M::synchronizeConnection);
    m_menu->addSeparator();
    item(tx::menuDelete(), "deleteConnection", &M::deleteConnection);

    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        m_model->selectRow(rows.isEmpty() ? -1 : rows.first().row());
    });
    connect(model, &M::selectionChanged, this, [this] {
        if (m_model->selectedRow() < 0)
            m_table->clearSelection();
        else if (m_table->currentIndex().row() != m_model->selectedRow())
            m_table->selectRow(m_model->selectedRow());
        showSelection();
    });
    connect(model, &M::rowsChanged, this, &ConnectionsPage::reload);
    connect(model, &M::scrollToBottomRequested, this, [this] { m_table->scrollToBottom(); });
    connect(model, &M::renameRequested, this, &ConnectionsPage::openRename);
    connect(model, &M::editRequested, this, &ConnectionsPage::openEdit);
    connect(model, &M::shortcutRequested, this,
            [this](const QString& key, const QString&, const QByteArray& data) {
                openShortcut(key, data);
            });
    connect(model, &M::preferencesRequested, this, &ConnectionsPage::openPreferences);
    connect(model, &M::endSheetsRequested, this, &ConnectionsPage::endSheet);
    reload();
}

ConnectionsPage::~ConnectionsPage() {
    // The model may outlive the page, or have gone first (the settings window's models are
    // freed before its widgets): once here it calls into the page no more.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    endSheet();
}

void ConnectionsPage::reload() {
    const int selected = m_model->selectedRow();
    const QList<QVariantMap> rows = m_model->rows();
    const int count = static_cast<int>(rows.size());
    m_rows->setRowCount(count);
    m_rows->setColumnCount(1);
    for (int r = 0; r < count; ++r) {
        auto* view = qobject_cast<VXConnectionTableImageCellView*>(
            m_table->indexWidget(m_rows->index(r, 0)));
        if (!view) {
            view = new VXConnectionTableImageCellView(m_table, m_menu, m_showInChooser);
            connect(view, &VXConnectionTableImageCellView::dragStarted, this, [this, view] {
                startDrag(m_table->indexAt(view->mapTo(m_table->viewport(), QPoint(1, 1))).row());
            });
            connect(view->credentialsBtn, &QPushButton::clicked, m_model, [this, view] {
                m_model->editConnection(
                    m_table->indexAt(view->mapTo(m_table->viewport(), QPoint(1, 1))).row());
            });
            connect(view->settingsBtn, &QPushButton::clicked, m_model, [this, view] {
                m_model->editPreferences(
                    m_table->indexAt(view->mapTo(m_table->viewport(), QPoint(1, 1))).row());
            });
            m_table->setIndexWidget(m_rows->index(r, 0), view);
        }
        const QVariantMap& row = rows.at(r);
        view->setObjectName(QStringLiteral("connectionRow-%1").arg(r));
        view->menuBtn->setProperty("showInChooser", row.value(QStringLiteral("showInChooser")));
        view->fill(row);
    }
    if (selected >= 0 && selected < count)
        m_table->selectRow(selected);
    showSelection();
}

void ConnectionsPage::showSelection() {
    const int selected = m_model->selectedRow();
    for (int r = 0; r < m_rows->rowCount(); ++r)
        if (auto* view = qobject_cast<VXConnectionTableImageCellView*>(
                m_table->indexWidget(m_rows->index(r, 0))))
            view->setSelected(r == selected);
}

void ConnectionsPage::startDrag(int row) {
    if (row < 0)
        return;
    auto* mime = new QMimeData;
    mime->setData(SettingsConnectionsViewController::kDragMimeType, m_model->dragData({row}));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (QWidget* view = m_table->indexWidget(m_rows->index(row, 0)))
        drag->setPixmap(view->grab());
    drag->exec(Qt::MoveAction);
}

int ConnectionsPage::dropRowAt(const QPoint& position) const {
    // Between rows: above the row under the pointer, or below it past its middle.
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return m_model->rowCount();
    const QRect rect = m_table->visualRect(index);
    return position.y() > rect.center().y() ? index.row() + 1 : index.row();
}

bool ConnectionsPage::dropAt(const QMimeData* mime, const QPoint& viewportPosition) {
    if (!mime || !mime->hasFormat(SettingsConnectionsViewController::kDragMimeType))
        return false;
    return m_model->acceptDrop(mime->data(SettingsConnectionsViewController::kDragMimeType),
                               dropRowAt(viewportPosition));
}

bool ConnectionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (e->mimeData()->hasFormat(SettingsConnectionsViewController::kDragMimeType)) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            if (dropAt(e->mimeData(), e->position().toPoint())) {
                e->setDropAction(Qt::MoveAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ConnectionsPage::openRename(const QString& key, const QString& name) {
    endSheet();
    auto* sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("renamePanel"));
    sheet->setWindowTitle(tx::renameTitle());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    auto* field = new QLineEdit(name, sheet);
    field->setObjectName(QStringLiteral("connectionName"));
    field->setMinimumWidth(280);
    layout->addWidget(field);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, sheet);
    buttonorder::apply(box);
    box->button(QDialogButtonBox::Cancel)->setText(tx::cancel());
    QPushButton* save = box->addButton(tx::save(), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    connect(sheet, &QDialog::finished, m_model, [model = m_model, key, field](int result) {
        model->finishRename(key, field->text(), result == QDialog::Accepted);
    });
    m_sheet = sheet;
    sheet->open();
    field->selectAll();
    field->setFocus();
}

void ConnectionsPage::openEdit(const QString& pageIdentifier, const QVariantMap& record) {
    endSheet();
    QDialog* sheet = connectioneditsheet::create(pageIdentifier, record, window());
    // A type whose page is not there yet opens nothing.
    if (!sheet)
        return;
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &QDialog::finished, m_model, [model = m_model] { model->reloadData(); });
    m_sheet = sheet;
    sheet->open();
}

void ConnectionsPage::openPreferences(const QString& key, const QString& uploadMethod,
                                      const QString& name) {
    endSheet();
    using P = ConnectionUploadPreferences;
    auto* sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("uploadPreferencesPanel"));
    sheet->setWindowTitle(tx::preferencesTitle(name));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    auto* title = new QLabel(tx::preferencesTitle(name), sheet);
    title->setObjectName(QStringLiteral("uploadPreferencesLabel"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const UploadPreferenceSelection loaded = P::load(key);
    const bool landing = P::hasLandingPages(uploadMethod);
    struct Control {
        const char* name;
        QString label;
        QStringList items;
        int selected;
        bool enabled;
    };
    const QList<Control> controls{
        {"popupRandomize", tx::prefRandomize(), P::randomizeItems(), loaded.randomize, true},
        {"segmentedHash", tx::prefHash(), P::segmentItems(), loaded.hash, true},
        {"segmentedLandingpage", tx::prefLandingPage(), P::segmentItems(), loaded.landingPage,
         landing},
        {"popupDesign", tx::prefDesign(), P::designItems(), loaded.design, landing},
        {"popupShortener", tx::prefShortener(), P::shortenerItems(), loaded.shortener, true},
        {"segmentedEncryption", tx::prefEncryption(), P::segmentItems(), loaded.encryption,
         landing},
        {"popupAutomaticDeletionType", tx::prefDeletionType(), P::deletionTypeItems(),
         loaded.deletionType, true},
        {"popupAutomaticDeletion", tx::prefDeletionDays(), P::deletionDaysItems(),
         loaded.deletionDays, true},
    };
    QList<QComboBox*> boxes;
    for (const Control& c : controls) {
        auto* box = new QComboBox(sheet);
        box->setObjectName(QString::fromLatin1(c.name));
        box->addItems(c.items);
        box->setCurrentIndex(c.selected);
        box->setEnabled(c.enabled);
        form->addRow(c.label, box);
        boxes << box;
    }
    auto* sample = new QLabel(P::randomizeSample(loaded.randomize), sheet);
    sample->setObjectName(QStringLiteral("textfield_randomizeSample"));
    sample->setEnabled(false);
    form->insertRow(1, QString(), sample);
    connect(boxes.first(), &QComboBox::currentIndexChanged, sample,
            [sample](int item) { sample->setText(P::randomizeSample(item)); });
    auto* filename = new QPushButton(tx::prefFilename(), sheet);
    filename->setObjectName(QStringLiteral("manageCustomFilename"));
    form->addRow(QString(), filename);
    connect(filename, &QPushButton::clicked, sheet, [sheet, key] {
        if (ManageFilenameWindow* editor = ManageFilenameWindow::manageFilenameWindow(key, sheet)) {
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->setWindowModality(Qt::WindowModal);
            editor->open();
        }
    });
    auto* box = new QDialogButtonBox(sheet);
    buttonorder::apply(box);
    QPushButton* reset = box->addButton(tx::reset(), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("resetPreferences"));
    box->addButton(tx::cancel(), QDialogButtonBox::RejectRole);
    QPushButton* save = box->addButton(tx::save(), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    connect(reset, &QPushButton::clicked, sheet, [sheet, key, model = m_model] {
        // Removes the overrides and closes without saving.
        P::reset(key);
        sheet->reject();
        model->reloadData();
    });
    connect(sheet, &QDialog::accepted, m_model, [boxes, key, loaded, model = m_model] {
        UploadPreferenceSelection s;
        int* fields[] = {&s.randomize, &s.hash,       &s.landingPage,  &s.design,
                         &s.shortener, &s.encryption, &s.deletionType, &s.deletionDays};
        for (qsizetype i = 0; i < boxes.size(); ++i)
            *fields[i] = boxes.at(i)->currentIndex();
        P::save(key, s, loaded);
        model->reloadData();
    });
    m_sheet = sheet;
    sheet->open();
}

void ConnectionsPage::openShortcut(const QString& key, const QByteArray& data) {
    endSheet();
    auto* sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("shortcutPanel"));
    sheet->setWindowTitle(tx::shortcutTitle());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    auto* explanation = new QLabel(tx::shortcutExplanation(), sheet);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* recorderModel = new ShortcutRecorderModel(QString(), tx::shortcutTitle(), sheet);
    // Data that is no shortcut leaves the recorder empty; Save then removes it.
    if (auto decoded = Shortcut::unarchive(data); !data.isEmpty() && decoded)
        recorderModel->setShortcut(*decoded);
    auto* recorder = new ShortcutRecorder(recorderModel, sheet);
    recorder->setObjectName(QStringLiteral("shortcutView"));
    layout->addWidget(recorder);
    auto* box = new QDialogButtonBox(sheet);
    buttonorder::apply(box);
    box->addButton(tx::cancel(), QDialogButtonBox::RejectRole);
    QPushButton* save = box->addButton(tx::save(), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    connect(sheet, &QDialog::finished, m_model, [model = m_model, key, recorderModel](int result) {
        const Shortcut s = recorderModel->shortcut();
        model->finishShortcut(key, s.isValid() ? std::optional<Shortcut>(s) : std::nullopt,
                              result == QDialog::Accepted);
    });
    m_sheet = sheet;
    sheet->open();
}

void ConnectionsPage::endSheet() {
    if (m_sheet)
        m_sheet->reject();
}

} // namespace sv
