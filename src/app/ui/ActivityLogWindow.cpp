#include "app/ui/ActivityLogWindow.h"

#include "store/ActivityLogViewModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sv {

ActivityLogWindow::ActivityLogWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(std::make_unique<ActivityLogViewModel>()) {
    setWindowTitle(QStringLiteral("Activity Log"));
    auto* layout = new QVBoxLayout(this);
    auto* search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("events"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Event"), QStringLiteral("Message"),
                             QStringLiteral("Link")});
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setSearchText(text);
        // A new term applies at once here, not only at the next reload.
        m_model->reload();
    });
    m_model->setEventsChangedHandler([this] { fill(); });
    m_model->startObserving();
    fill();
    resize(720, 420);
}

ActivityLogWindow::~ActivityLogWindow() {
    m_model->stopObserving();
}

void ActivityLogWindow::fill() {
    m_list->clear();
    const QLocale locale;
    for (const ActivityLogEvent& event : m_model->events()) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, locale.toString(event.date().toLocalTime(), QLocale::ShortFormat));
        row->setText(1, event.typeToString());
        row->setText(2, event.message());
        row->setText(3, event.uploadUrl().value_or(QString()));
    }
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
}

} // namespace sv
