#include "app/ui/ActivityLogWindow.h"

#include "app/ActivityLogWindowModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/TextStyle.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace sv {

ActivityLogWindow::ActivityLogWindow(ActivityLogWindowModel* model, QWidget* parent)
    : DocumentWindow(model, parent), m_model(model) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* search = new QLineEdit(central);
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(m_model->searchPlaceholder());
    search->setClearButtonEnabled(true);
    bindLineEdit(search, m_model, &ActivityLogWindowModel::searchText, &ActivityLogWindowModel::setSearchText,
                 &ActivityLogWindowModel::searchTextChanged);
    layout->addWidget(search);
    m_list = new QTreeView(central);
    m_list->setObjectName(QStringLiteral("events"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setModel(m_model->events());
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);
    auto* empty = new QLabel(central);
    empty->setObjectName(QStringLiteral("emptyState"));
    empty->setAlignment(Qt::AlignCenter);
    makeSecondary(empty);
    bindText(empty, m_model, &ActivityLogWindowModel::emptyText, &ActivityLogWindowModel::emptyTextChanged);
    bindProperty(empty, m_model, &ActivityLogWindowModel::emptyTextChanged,
                 [empty, this] { empty->setVisible(!m_model->emptyText().isEmpty()); });
    layout->addWidget(empty);
    setCentralWidget(central);
    const auto fit = [this] {
        for (int column = 0; column < 3; ++column)
            m_list->resizeColumnToContents(column);
    };
    connect(m_model->events(), &QAbstractItemModel::modelReset, this, fit);
    fit();
}

} // namespace sv
