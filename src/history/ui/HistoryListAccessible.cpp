#include "history/ui/HistoryListAccessible.h"

#include "history/HistoryUploadListModel.h"
#include "history/ui/HistoryListView.h"
#include "history/ui/HistoryRowDelegate.h"

#include <QAccessibleActionInterface>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

namespace sv {
namespace {

HistoryUploadListModel* uploadsOf(const HistoryListView* view) {
    return view ? qobject_cast<HistoryUploadListModel*>(view->model()) : nullptr;
}

// A part of a row: the row itself (button -1) or one of its buttons.
class RowPart : public QAccessibleInterface {
public:
    RowPart(HistoryListView* view, qint64 key, int button)
        : m_view(view)
        , m_key(key)
        , m_button(button) {}

    int row() const {
        const HistoryUploadListModel* uploads = uploadsOf(m_view);
        return uploads ? uploads->rowOfKey(m_key) : -1;
    }
    bool isValid() const override { return row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_view ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const int r = row();
        if (!m_view || r < 0)
            return {};
        const QRect local = m_view->visualRect(m_view->model()->index(r, 0));
        const QRect part = m_button < 0 ? local : HistoryRowDelegate::buttonRect(local, m_button);
        return QRect(m_view->viewport()->mapToGlobal(part.topLeft()), part.size());
    }

protected:
    QPointer<HistoryListView> m_view;
    qint64 m_key;
    int m_button;
};

class RowButton : public RowPart, public QAccessibleActionInterface {
public:
    using RowPart::RowPart;

    QAccessibleInterface* parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !rect().intersects(visibleArea());
        s.offscreen = s.invisible;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name || t == QAccessible::Description
                   ? HistoryUploadListModel::buttonHelps().value(m_button)
                   : QString();
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && m_view && isValid())
            m_view->pressRowButton(m_key, m_button);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QAccessible::Id rowId = 0;

private:
    QRect visibleArea() const {
        return m_view ? QRect(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size())
                      : QRect();
    }
};

class Row : public RowPart {
public:
    Row(HistoryListView* view, qint64 key)
        : RowPart(view, key, -1) {}
    ~Row() override {
        for (const QAccessible::Id id : m_buttons)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* parent() const override {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    int childCount() const override { return HistoryRowLook::kButtons; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= HistoryRowLook::kButtons)
            return nullptr;
        if (!m_buttons[index]) {
            auto* button = new RowButton(m_view, m_key, index);
            m_buttons[index] = QAccessible::registerAccessibleInterface(button);
            button->rowId = QAccessible::uniqueId(const_cast<Row*>(this));
        }
        return QAccessible::accessibleInterface(m_buttons[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int b = 0; b < HistoryRowLook::kButtons; ++b)
            if (m_buttons[b] && QAccessible::accessibleInterface(m_buttons[b]) == child)
                return b;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int b = 0; b < HistoryRowLook::kButtons; ++b)
            if (QAccessibleInterface* button = child(b); button && button->rect().contains(x, y))
                return button;
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.multiSelectable = true;
        const int r = row();
        if (m_view && r >= 0)
            s.selected = m_view->selectionModel()->isRowSelected(r, QModelIndex());
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const int r = row();
        if (t != QAccessible::Name || !m_view || r < 0)
            return {};
        return m_view->model()->index(r, 0).data(Qt::AccessibleTextRole).toString();
    }

private:
    mutable QAccessible::Id m_buttons[HistoryRowLook::kButtons] = {};
};

QAccessibleInterface* RowButton::parent() const {
    return rowId ? QAccessible::accessibleInterface(rowId) : nullptr;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String(HistoryListView::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new HistoryListAccessible(static_cast<HistoryListView*>(object));
    return nullptr;
}

} // namespace

void installHistoryListAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

HistoryListAccessible::HistoryListAccessible(HistoryListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

HistoryListAccessible::~HistoryListAccessible() {
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

HistoryListView* HistoryListAccessible::view() const {
    return static_cast<HistoryListView*>(widget());
}

int HistoryListAccessible::childCount() const {
    return view()->model() ? view()->model()->rowCount() : 0;
}

QAccessibleInterface* HistoryListAccessible::child(int index) const {
    const HistoryUploadListModel* uploads = uploadsOf(view());
    if (!uploads || index < 0 || index >= uploads->rowCount())
        return nullptr;
    const qint64 key = uploads->keyAt(index);
    auto it = m_rows.find(key);
    if (it == m_rows.end())
        it = m_rows.insert(key, QAccessible::registerAccessibleInterface(new Row(view(), key)));
    return QAccessible::accessibleInterface(*it);
}

int HistoryListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const HistoryUploadListModel* uploads = uploadsOf(view());
    if (!uploads || !child)
        return -1;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        if (QAccessible::accessibleInterface(*it) == child)
            return uploads->rowOfKey(it.key());
    return -1;
}

QAccessibleInterface* HistoryListAccessible::childAt(int x, int y) const {
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
}

} // namespace sv
