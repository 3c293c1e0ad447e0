#pragma once

// The Connections settings page, bound to SettingsConnectionsViewController: a one-column table
// of row views (icon, name, default label and badge, automatic-deletion badge and three
// controls dimmed until the pointer is over the row), reordered by dragging, with a row menu,
// the filter, the add and help buttons and the rename and shortcut sheets.

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QMimeData;
class QAction;
class QTableView;
class QToolButton;
class QStandardItemModel;

namespace sv {

class SettingsConnectionsViewController;
class VXNSMenuButton;

class VXConnectionTableImageCellView : public QWidget {
    Q_OBJECT
public:
    VXConnectionTableImageCellView(QTableView* table, QMenu* menu, QAction* showInChooserItem,
                                   QWidget* parent = nullptr);

    void fill(const QVariantMap& row);
    // 24 points behind the automatic-deletion badge while the default badge shows, else 6.
    void updateIconConstraints();
    int controlsOpacityPercent() const;
    // The row's texts in the colours of a selected row or of a plain one.
    void setSelected(bool selected);

    QLabel* image = nullptr;
    QLabel* name = nullptr;
    QLabel* selectedLabel = nullptr;
    QLabel* autoDeletion = nullptr;
    QLabel* defaultConneciton = nullptr;
    VXNSMenuButton* menuBtn = nullptr;
    VXNSMenuButton* credentialsBtn = nullptr;
    VXNSMenuButton* settingsBtn = nullptr;

Q_SIGNALS:
    void dragStarted();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setControlsOpacity(qreal opacity);
    QTableView* m_table;
    QMenu* m_menu;
    QAction* m_showInChooserItem;
    QWidget* m_trailingGap = nullptr;
    QPoint m_pressPosition;
    qreal m_opacity = 0.5;
};

class ConnectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionsPage(SettingsConnectionsViewController* model, QWidget* parent = nullptr);
    ~ConnectionsPage() override;

    QTableView* table() const { return m_table; }
    QMenu* rowMenu() const { return m_menu; }
    QDialog* sheet() const { return m_sheet; }
    // What a drop of this data at a point of the table's viewport does (the drag's end).
    bool dropAt(const QMimeData* mime, const QPoint& viewportPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    // Each row shows whether it is the selected one.
    void showSelection();
    void startDrag(int row);
    int dropRowAt(const QPoint& viewportPosition) const;
    void openRename(const QString& key, const QString& name);
    void openEdit(const QString& pageIdentifier, const QVariantMap& record);
    void openPreferences(const QString& key, const QString& uploadMethod, const QString& name);
    void openShortcut(const QString& key, const QByteArray& data);
    void endSheet();

    QPointer<SettingsConnectionsViewController> m_model; // may go before the page
    QTableView* m_table;
    QStandardItemModel* m_rows;
    QMenu* m_menu;
    QAction* m_showInChooser = nullptr;
    QToolButton* m_filter;
    QPointer<QDialog> m_sheet;
};

} // namespace sv
