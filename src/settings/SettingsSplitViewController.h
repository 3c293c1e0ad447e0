#pragma once

// The settings window's shell: a sidebar of fixed rows (SettingsMenuTableViewController) and one
// page on the right, known only by its identifier ("VC_General", ...). Choosing a row posts
// SettingsSplitViewControllerChange with the row's identifier; the split view makes that page
// afresh each time (from SettingsPageFactory; "VC_Empty" for a page not built yet or unknown).
// SettingsSplitViewControllerSetIndex selects a row, SettingsSplitViewControllerReset clears the
// selection (the page stays), DebugMenuToggled shows or hides the Debug row (`debugMenu`).
// `settingsWindowOpened` follows whether the window's content is on screen.

#include "platform/WindowModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace sv {

class ScopedObserver;

struct SettingsRow {
    QString label;
    QString icon;
    QString identifier;
};

namespace settingspages {
inline const QString empty = QStringLiteral("VC_Empty");
inline const QString extras = QStringLiteral("VC_Extras");
} // namespace settingspages

// Page models by identifier; the widgets register theirs in the ui library.
class SettingsPageFactory {
public:
    using Maker = std::function<QObject*(QObject* parent)>;
    SettingsPageFactory() = delete;
    static void registerPage(const QString& identifier, Maker maker);
    static bool has(const QString& identifier);
    static QObject* create(const QString& identifier, QObject* parent);
};

// Registers the pages of src/settings/pages (SettingsPages.cpp); the factory calls it once.
void registerSettingsPages();

class SettingsMenuTableViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfRows READ numberOfRows NOTIFY rowsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
public:
    static constexpr int kRowHeight = 42;

    explicit SettingsMenuTableViewController(QObject* parent = nullptr);
    ~SettingsMenuTableViewController() override;

    static const QList<SettingsRow>& table();
    // 12 with `debugMenu`, else 11.
    int numberOfRows() const;
    int heightOfRow(int) const { return kRowHeight; }
    // The row's {"label", "icon"}; empty for any other row.
    QVariantMap objectValue(int row) const;
    // The row's page; "VC_Empty" above the table.
    static QString identifierForRow(int row);
    static int rowForIdentifier(const QString& identifier); // -1: none
    int selectedRow() const { return m_selected; }

    // The user picked a row (the widget's selection change); -1 changes nothing.
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void resetSelection();

Q_SIGNALS:
    void rowsChanged();
    void selectionChanged();

private:
    int m_selected = -1;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

class SettingsSplitViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString pageIdentifier READ pageIdentifier NOTIFY pageChanged)
public:
    explicit SettingsSplitViewController(QObject* parent = nullptr);
    ~SettingsSplitViewController() override;

    SettingsMenuTableViewController* menu() const { return m_menu; }
    QString pageIdentifier() const { return m_pageIdentifier; }
    // The page's model; null for "VC_Empty".
    QObject* page() const { return m_page; }

    // Starts on row 0 (General), or on `identifier`'s row when given; "PAGE:SHEET" also opens
    // that sheet of the page (its openSheet(QString)).
    void start(const QString& identifier = {});
    // The content is on screen or not (stored as `settingsWindowOpened`).
    void setShown(bool shown);

Q_SIGNALS:
    void pageChanged();

private:
    void selectionChange(const QString& identifier);

    SettingsMenuTableViewController* m_menu;
    QString m_pageIdentifier;
    QString m_pendingSheet;
    QPointer<QObject> m_page;
    std::unique_ptr<ScopedObserver> m_observer;
};

} // namespace sv
