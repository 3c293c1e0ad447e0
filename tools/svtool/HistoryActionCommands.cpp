// svtool history menu | copy | delete-server | clear: the history window's record actions and
// upload menu, headless.
#include "HistoryJson.h"
#include "RecordTool.h"
#include "ToolAlerts.h"
#include "history/HistoryRecordActions.h"
#include "history/HistoryUploadMenu.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/SecureDefaults.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace sv::tool {

std::unique_ptr<HistoryViewModel> makeHistoryModel() {
    return std::make_unique<HistoryViewModel>(openedHistoryStore(), [] {
        return SecureDefaults::standard().hasSecret() ? VXCoreDataService::sharedInstance().getConnections()
                                                      : Dict();
    });
}

QJsonArray menuJson(const std::vector<MenuRow>& rows) {
    QJsonArray list;
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            list.append(QJsonObject{{QStringLiteral("separator"), true}});
            continue;
        }
        QJsonObject entry{{QStringLiteral("name"), row.name},
                          {QStringLiteral("title"), row.title},
                          {QStringLiteral("enabled"), row.enabled}};
        if (row.checkable)
            entry.insert(QStringLiteral("checked"), row.checked);
        if (!row.rows.empty())
            entry.insert(QStringLiteral("rows"), menuJson(row.rows));
        list.append(entry);
    }
    return list;
}

// One line per entry: its title, "(disabled)" and "(checked)" where so, a submenu's entries
// indented below it, "---" for a separator.
void printMenu(const std::vector<MenuRow>& rows, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            print(indent + QStringLiteral("---"));
            continue;
        }
        QString line = indent + row.title;
        if (!row.enabled)
            line += QStringLiteral(" (disabled)");
        if (row.checked)
            line += QStringLiteral(" (checked)");
        print(line);
        printMenu(row.rows, depth + 1);
    }
}

namespace {

// The records named by identifier, in the order given; none (after an error line) for an
// unknown one.
std::optional<QList<HistoryStore::UploadPtr>> records(const QStringList& identifiers) {
    QList<HistoryStore::UploadPtr> found;
    for (const QString& id : identifiers) {
        HistoryStore::UploadPtr upload = openedHistoryStore().uploadById(id);
        if (!upload) {
            fail(QStringLiteral("no upload has the identifier %1").arg(id));
            return std::nullopt;
        }
        found.append(std::move(upload));
    }
    return found;
}

int menu(const Args& args) {
    const QStringList ids = args.positional.mid(1);
    if (ids.isEmpty())
        return fail(QStringLiteral("usage: history menu ID... [--json]"));
    const auto uploads = records(ids);
    if (!uploads)
        return 1;
    auto model = makeHistoryModel();
    HistoryRecordActions actions(*model);
    // Several identifiers stand for a selection, one for the row alone.
    if (uploads->size() > 1) {
        QSet<qint64> keys;
        for (const auto& upload : *uploads)
            keys.insert(upload->rowId);
        model->setSelectedUploads(keys);
    }
    const std::vector<MenuRow> rows = HistoryUploadMenu(actions, uploads->first()).rows();
    if (args.json)
        printJson(menuJson(rows));
    else
        printMenu(rows, 0);
    return 0;
}

// Runs the event loop until `finished` holds or the deadline passes.
bool waitFor(const std::function<bool()>& finished, int deadlineMs) {
    QElapsedTimer timer;
    timer.start();
    while (!finished() && timer.elapsed() < deadlineMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return finished();
}

int copy(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: history copy ID [--direct] [--long]"));
    if (!openSecureStore())
        return 1;
    const auto uploads = records({args.positional.at(1)});
    if (!uploads)
        return 1;
    const HistoryStore::UploadPtr upload = uploads->first();
    if (upload->url.isNull() || upload->originalFilename.isNull())
        return fail(QStringLiteral("the upload has no link or no file name: nothing is copied"));
    auto model = makeHistoryModel();
    HistoryRecordActions actions(*model);
    bool finished = false;
    QString last;
    actions.copyUrl(upload, args.flag(QStringLiteral("direct")), args.flag(QStringLiteral("long")),
                    [&](const QString& onClipboard) {
                        last = onClipboard;
                        finished = true;
                    });
    // What the copy put there at once, then what the shortening left.
    const QString first = Clipboard::shared()->text();
    print(first);
    if (!waitFor([&] { return finished; }, 120000))
        return fail(QStringLiteral("the shortening did not end"));
    const QString now = Clipboard::shared()->text();
    if (now != first)
        print(now);
    return 0;
}

int deleteServer(const Args& args) {
    const QStringList ids = args.positional.mid(1);
    if (ids.isEmpty())
        return fail(QStringLiteral("usage: history delete-server ID..."));
    if (!openSecureStore())
        return 1;
    AlertService::setShared(std::make_shared<ToolAlertService>());
    const auto uploads = records(ids);
    if (!uploads)
        return 1;
    installDeleteMembers();
    auto model = makeHistoryModel();
    model->applyFilter({}, QString());
    HistoryRecordActions actions(*model);
    bool finished = false;
    actions.deleteSelectedFromServer(*uploads, [&finished] { finished = true; });
    if (!waitFor([&] { return finished; }, 30 * 60 * 1000))
        return fail(QStringLiteral("the deletions did not end"));
    settleDeletions();
    int kept = 0;
    for (const QString& id : ids) {
        const bool gone = !openedHistoryStore().uploadById(id);
        kept += gone ? 0 : 1;
        print(gone ? QStringLiteral("%1 deleted").arg(id) : QStringLiteral("%1 kept").arg(id));
    }
    return kept == 0 ? 0 : 1;
}

int clear(const Args&) {
    const qsizetype before = openedHistoryStore().historyFetchRequest().size();
    auto model = makeHistoryModel();
    model->applyFilter({}, QString());
    HistoryRecordActions actions(*model);
    actions.clearHistory();
    QCoreApplication::processEvents();
    print(QStringLiteral("%1 uploads removed").arg(before));
    return 0;
}

} // namespace

int historyActionCommand(const Args& args, const QString& usage) {
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("menu"))
        return menu(args);
    if (verb == QLatin1String("copy"))
        return copy(args);
    if (verb == QLatin1String("delete-server"))
        return deleteServer(args);
    if (verb == QLatin1String("clear") && args.positional.size() == 1)
        return clear(args);
    return fail(usage);
}

} // namespace sv::tool
