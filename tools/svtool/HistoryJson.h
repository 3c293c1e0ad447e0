#pragma once

// What the history verbs share: records as JSON, the filter options, the store.

#include "Command.h"
#include "history/HistoryViewModel.h"
#include "platform/MenuRow.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <vector>

namespace sv::tool {

QJsonValue orNull(const QString& text);
QJsonObject uploadJson(const HistoryStore::UploadPtr& upload);
// --search T, --ext E…, --connection K…, --tag ID…, --static NAME…, --device NAME…
struct HistoryFilterOptions {
    QString search;
    QStringList extensions, connections, tags, statics, devices;
};
HistoryFilterOptions filterOptions(const Args& args);
// The history window's fetch for those options: no base predicate, newest first.
HistoryFetchRequest queryRequest(const Args& args);
// The process's history store, opened (check isOpen()).
HistoryStore& openedHistoryStore();
// The verbs that go through the history view model (sidebar, vm, tag, export).
int historyWindowCommand(const Args& args, const QString& usage);
// The verbs of the record actions (menu, copy, delete-server, clear).
int historyActionCommand(const Args& args, const QString& usage);
// A history view model over the opened store and, when the keyring answers, the connections.
std::unique_ptr<HistoryViewModel> makeHistoryModel();
// A menu as svtool prints it: one line per entry, submenus indented, "---" for separators.
void printMenu(const std::vector<MenuRow>& rows, int depth);
QJsonArray menuJson(const std::vector<MenuRow>& rows);

} // namespace sv::tool
