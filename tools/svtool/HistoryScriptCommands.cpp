// svtool history-window script "STEP; STEP; …": the history window's model and view state driven
// step by step, as its controls would, headless.
//
//   sections            the sidebar's section titles, one a line
//   type TEXT           types into the search field (nothing is fetched yet)
//   return              submits the search
//   clear               empties the search field
//   count               prints the count the tool bar shows
//   sidebar TITLE       selects or deselects the sidebar row of that title
//   select N            selects the first N rows of the list
//   selection           prints the selected uploads' identifiers ("(none)" when none)
//   menu ROW            prints the upload menu of that row (from 0)
//   choose ROW ENTRY    chooses the entry of that title or name in the row's menu
//   tags-menu           prints the tool bar's tags menu
//   clear-history       answers "Delete Upload History" in its alert
//   hide-images         the preview toggle
#include "HistoryJson.h"
#include "ToolAlerts.h"
#include "history/HistoryWindowModel.h"

#include <QCoreApplication>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: history-window script \"STEP; STEP; ...\"");

const MenuRow* findEntry(const std::vector<MenuRow>& rows, const QString& wanted) {
    for (const MenuRow& row : rows) {
        if (row.rows.empty() && !row.isSeparator() && (row.title == wanted || row.name == wanted))
            return &row;
        if (const MenuRow* inner = findEntry(row.rows, wanted))
            return inner;
    }
    return nullptr;
}

int step(HistoryWindowModel& window, const QString& verb, const QString& argument) {
    HistoryViewModel& history = window.history();
    HistoryUploadListModel* list = window.uploads();
    const auto rowKey = [&](bool& ok) {
        const int row = argument.section(QLatin1Char(' '), 0, 0).toInt(&ok);
        ok = ok && row >= 0 && row < list->rowCount();
        return ok ? list->keyAt(row) : qint64(0);
    };
    if (verb == QLatin1String("sections")) {
        for (const HistorySidebarSection& section : window.sidebarSections())
            print(section.title);
    } else if (verb == QLatin1String("type")) {
        window.setSearchText(argument);
    } else if (verb == QLatin1String("return")) {
        window.submitSearch();
    } else if (verb == QLatin1String("clear")) {
        window.setSearchText(QString());
    } else if (verb == QLatin1String("count")) {
        print(window.countText());
    } else if (verb == QLatin1String("sidebar")) {
        HistoryFilterSelection selection = window.selectedFileTypes();
        HistoryFilterItemPtr found;
        for (const HistorySidebarSection& section : window.sidebarSections())
            for (const HistoryFilterItemPtr& item : section.items)
                if (!found && item->title == argument)
                    found = item;
        if (!found)
            return fail(QStringLiteral("the sidebar has no row \"%1\"").arg(argument));
        if (selection.removeAll(found) == 0)
            selection.append(found);
        window.setSelectedFileTypes(selection);
    } else if (verb == QLatin1String("select")) {
        bool ok = false;
        const int n = argument.toInt(&ok);
        if (!ok || n < 0)
            return fail(kUsage);
        QSet<qint64> keys;
        for (int row = 0; row < n && row < list->rowCount(); ++row)
            keys.insert(list->keyAt(row));
        history.setSelectedUploads(keys);
    } else if (verb == QLatin1String("selection")) {
        QStringList ids;
        for (const HistoryStore::UploadPtr& upload : history.selectedUploadRecords())
            ids << upload->identifier;
        ids.sort();
        print(ids.isEmpty() ? QStringLiteral("(none)") : ids.join(QLatin1Char(' ')));
    } else if (verb == QLatin1String("menu")) {
        bool ok = false;
        const qint64 key = rowKey(ok);
        if (!ok)
            return fail(QStringLiteral("the list has no row %1").arg(argument));
        printMenu(window.uploadMenu(key), 0);
    } else if (verb == QLatin1String("choose")) {
        bool ok = false;
        const qint64 key = rowKey(ok);
        const QString entry = argument.section(QLatin1Char(' '), 1);
        if (!ok)
            return fail(QStringLiteral("the list has no row %1").arg(argument.section(QLatin1Char(' '), 0, 0)));
        const MenuRow* row = findEntry(window.uploadMenu(key), entry);
        if (!row || !window.performUploadMenu(key, row->name))
            return fail(QStringLiteral("the menu has no enabled entry \"%1\"").arg(entry));
    } else if (verb == QLatin1String("tags-menu")) {
        printMenu(window.tagsMenu(), 0);
    } else if (verb == QLatin1String("clear-history")) {
        window.answerDeleteHistory(true);
    } else if (verb == QLatin1String("hide-images")) {
        window.toggleHideImages();
    } else {
        return fail(QStringLiteral("unknown step \"%1\"").arg(verb));
    }
    QCoreApplication::processEvents();
    return 0;
}

int historyWindow(const Args& args) {
    if (args.positional.size() != 2 || args.positional.first() != QLatin1String("script"))
        return fail(kUsage);
    if (!openedHistoryStore().isOpen())
        return fail(QStringLiteral("the upload history %1 cannot be opened (details in the log)")
                        .arg(openedHistoryStore().path()));
    (void)openSecureStore();
    HistoryWindowModel window(makeHistoryModel(), HistoryActionServices::standard(),
                              std::make_shared<ToolAlertService>());
    window.appeared();
    for (const QString& raw : args.positional.at(1).split(QLatin1Char(';'))) {
        const QString text = raw.trimmed();
        if (text.isEmpty())
            continue;
        const QString verb = text.section(QLatin1Char(' '), 0, 0);
        const QString argument = text.section(QLatin1Char(' '), 1).trimmed();
        if (const int code = step(window, verb, argument); code != 0)
            return code;
    }
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("history-window"),
                QStringLiteral("history-window script \"STEP; ...\": drives the history window's model "
                               "(sections, type T, return, clear, count, sidebar TITLE, select N, "
                               "selection, menu ROW, choose ROW ENTRY, tags-menu, clear-history, "
                               "hide-images)"),
                {}, historyWindow, true);

} // namespace sv::tool
