#pragma once

// Both sync-service account panes, bound to their SyncServicePane: the sign-in group (address,
// password, the sign-in button with its activity bar and result line, sign-up and guide
// buttons), the signed-in group (account, sign-out, last status), the interval menu and the two
// option switches.

#include <QWidget>

namespace sv {

class SyncServicePane;

class SyncServicePaneView : public QWidget {
    Q_OBJECT
public:
    SyncServicePaneView(SyncServicePane* model, const QString& identifier, QWidget* parent = nullptr);

private:
    SyncServicePane* m_model;
};

// Registers the view under both panes' identifiers.
void registerSyncServicePaneWidgets();

} // namespace sv
