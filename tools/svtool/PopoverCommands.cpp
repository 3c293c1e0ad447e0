// svtool popover: the popover's list as it would be built now (rows, frames, heights, the empty
// state), its relative dates, the running row's progress line and the hover panel's frame.
#include "Command.h"
#include "HistoryJson.h"
#include "Json.h"
#include "app/PopoverAppMenu.h"
#include "app/VXAppDelegate.h"
#include "platform/Dict.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverListModel.h"
#include "popover/PreviewPanel.h"
#include "popover/RecentUploadRowModel.h"
#include "popover/RowActions.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace sv::tool {

namespace {

const char* const kUsage =
    "popover dump [--json] [--in-progress F.json] | relative-date SECONDS [--short] | progress "
    "--size S "
    "--fraction P [--elapsed T] | preview-frame WxH: the popover's list (every row's kind, title, "
    "subtitle and bottom-up frame, the document height and the empty state), a row's relative "
    "date, "
    "the running row's progress line, the hover panel's frame for a thumbnail; popover menu ID "
    "[--json]: a history record's row menu (title, enabled, action, submenus); popover app-menu "
    "[--json]: the popover's application menu and its quick-dial buttons";

QJsonObject frameJson(const QRect& r) {
    return QJsonObject{{QStringLiteral("x"), r.x()},
                       {QStringLiteral("y"), r.y()},
                       {QStringLiteral("width"), r.width()},
                       {QStringLiteral("height"), r.height()}};
}

int dump(const Args& args) {
    Dict running;
    if (args.has(QStringLiteral("in-progress"))) {
        QFile file(args.value(QStringLiteral("in-progress")));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (!doc.isObject())
            return fail(QStringLiteral("%1 holds no JSON object: %2")
                            .arg(file.fileName(), error.errorString()));
        running = doc.object().toVariantMap();
        // Dates in the file are ISO 8601 text.
        if (const QString date = dict::getString(running, QStringLiteral("date")); !date.isEmpty())
            running.insert(QStringLiteral("date"), QDateTime::fromString(date, Qt::ISODate));
    }
    if (!openSecureStore())
        return 1;
    HistoryStore& store = openedHistoryStore();
    if (!store.isOpen())
        return fail(QStringLiteral("the upload history %1 cannot be opened (details in the log)")
                        .arg(store.path()));
    PopoverSources sources = PopoverSources::standard();
    sources.uploadInProgress = [running] { return running; };
    sources.offersOlderImport = [] { return VXAppDelegate::offersSkyvessel3Import(); };
    RecentUploadRowServices rows = RecentUploadRowServices::standard();
    rows.fileTypeIcon = nullptr; // no desktop here
    PopoverListModel model(sources, {}, rows);
    model.refresh();

    QJsonArray entries;
    QStringList lines;
    for (const PopoverListEntry& entry : model.entries()) {
        QJsonObject row{{QStringLiteral("frame"), frameJson(entry.frame)}};
        if (entry.kind == PopoverListEntry::Footer) {
            row.insert(QStringLiteral("kind"), QStringLiteral("footer"));
        } else {
            row.insert(QStringLiteral("kind"), RecentUploadRowModel::kindName(entry.row->kind()));
            row.insert(QStringLiteral("title"), entry.row->title());
            row.insert(QStringLiteral("subtitle"), entry.row->subtitle());
            row.insert(QStringLiteral("picture"), entry.row->picture().source);
        }
        lines << QStringLiteral("%1\t%2\t%3\t%4,%5 %6x%7")
                     .arg(row.value(QStringLiteral("kind")).toString(),
                          row.value(QStringLiteral("title")).toString(),
                          row.value(QStringLiteral("subtitle")).toString())
                     .arg(entry.frame.x())
                     .arg(entry.frame.y())
                     .arg(entry.frame.width())
                     .arg(entry.frame.height());
        entries.append(row);
    }
    if (args.json) {
        printJson(QJsonObject{{QStringLiteral("rows"), entries},
                              {QStringLiteral("rowHeight"), model.rowHeight()},
                              {QStringLiteral("contentHeight"), model.contentHeight()},
                              {QStringLiteral("documentHeight"), model.documentHeight()},
                              {QStringLiteral("emptyState"), model.emptyState()},
                              {QStringLiteral("queue"), model.queueText()}});
        return 0;
    }
    if (!model.emptyState().isEmpty())
        print(QStringLiteral("empty: %1").arg(model.emptyState()));
    for (const QString& line : lines)
        print(line);
    print(QStringLiteral("document height: %1").arg(model.documentHeight()));
    return 0;
}

// The status area after each notification ("setUploadPercentage:{\"percentage\": 40}") was
// posted and the main queue ran.
int status(const Args& args) {
    PopoverSources sources;
    sources.queue = [] { return UserDefaults::standard().arrayForKey(QStringLiteral("queue")); };
    PopoverListModel model(sources, {}, RecentUploadRowServices{});
    for (const QString& post : args.all(QStringLiteral("post"))) {
        const qsizetype colon = post.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? post : post.left(colon);
        Dict info;
        if (colon >= 0) {
            const QJsonDocument doc = QJsonDocument::fromJson(post.mid(colon + 1).toUtf8());
            if (!doc.isObject())
                return fail(QStringLiteral("--post %1: the user info is no JSON object").arg(name));
            info = doc.object().toVariantMap();
        }
        NotificationCenter::defaultCenter().post(name, info);
        QCoreApplication::processEvents();
    }
    printJson(QJsonObject{{QStringLiteral("ringVisible"), model.ringVisible()},
                          {QStringLiteral("ringProgress"), model.ringProgress()},
                          {QStringLiteral("tickVisible"), model.tickVisible()},
                          {QStringLiteral("statusText"), model.statusText()},
                          {QStringLiteral("statusAnimated"), model.statusAnimated()},
                          {QStringLiteral("queueText"), model.queueText()},
                          {QStringLiteral("recordingVisible"), model.recordingVisible()},
                          {QStringLiteral("recordingText"), model.recordingText()}});
    return 0;
}

QJsonArray menuJson(const QList<RowMenuItem>& items) {
    QJsonArray out;
    for (const RowMenuItem& item : items) {
        if (item.separator) {
            out.append(QJsonObject{{QStringLiteral("separator"), true}});
            continue;
        }
        QJsonObject entry{{QStringLiteral("title"), item.title},
                          {QStringLiteral("enabled"), item.enabled},
                          {QStringLiteral("action"), item.action}};
        if (!item.toolTip.isEmpty())
            entry.insert(QStringLiteral("toolTip"), item.toolTip);
        if (!item.submenu.isEmpty() || item.shareServices)
            entry.insert(QStringLiteral("submenu"), menuJson(item.submenu));
        out.append(entry);
    }
    return out;
}

void printMenu(const QList<RowMenuItem>& items, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const RowMenuItem& item : items) {
        if (item.separator) {
            print(indent + QStringLiteral("---"));
            continue;
        }
        print(QStringLiteral("%1%2%3%4")
                  .arg(indent, item.title,
                       item.action.isEmpty() ? QString() : QStringLiteral("\t") + item.action,
                       item.enabled ? QString() : QStringLiteral("\t(disabled)")));
        printMenu(item.submenu, depth + 1);
    }
}

// The row menu of a history record, as the popover would open it now.
int rowMenu(const Args& args) {
    const QString id = args.positional.value(1);
    if (id.isEmpty())
        return fail(QStringLiteral("usage: popover menu ID [--json]"));
    if (!openSecureStore())
        return 1;
    HistoryStore& store = openedHistoryStore();
    if (!store.isOpen())
        return fail(QStringLiteral("the upload history %1 cannot be opened (details in the log)")
                        .arg(store.path()));
    const HistoryStore::UploadPtr record = store.uploadById(id);
    if (!record)
        return fail(QStringLiteral("no upload %1 in the history").arg(id));
    RowTarget target;
    target.entry = *record;
    target.fileLabel = record->originalFilename;
    target.shortenerEnabled = RowTarget::shortenerChosen();
    const QList<RowMenuItem> items = RowActions(target).menu();
    if (args.json)
        printJson(menuJson(items));
    else
        printMenu(items, 0);
    return 0;
}

QJsonArray appMenuJson(const std::vector<MenuRow>& rows) {
    QJsonArray out;
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            out.append(QJsonObject{{QStringLiteral("separator"), true}});
            continue;
        }
        QJsonObject entry{{QStringLiteral("title"), row.title},
                          {QStringLiteral("action"), row.name},
                          {QStringLiteral("enabled"), row.enabled}};
        if (row.checkable)
            entry.insert(QStringLiteral("checked"), row.checked);
        if (!row.keyEquivalent.isEmpty())
            entry.insert(QStringLiteral("keyEquivalent"), row.keyEquivalent);
        if (!row.rows.empty())
            entry.insert(QStringLiteral("submenu"), appMenuJson(row.rows));
        out.append(entry);
    }
    return out;
}

void printAppMenu(const std::vector<MenuRow>& rows, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            print(indent + QStringLiteral("---"));
            continue;
        }
        print(QStringLiteral("%1%2%3\t%4%5")
                  .arg(indent, row.checked ? QStringLiteral("✓ ") : QString(), row.title, row.name,
                       row.keyEquivalent.isEmpty() ? QString()
                                                   : QStringLiteral("\t") + row.keyEquivalent));
        printAppMenu(row.rows, depth + 1);
    }
}

// The popover's application menu as its "…" button would open it now, and the quick-dial
// buttons it shows.
int appMenu(const Args& args) {
    if (!openSecureStore())
        return 1;
    const std::vector<MenuRow> rows = PopoverAppMenu::rows();
    const QStringList quickDial = PopoverAppMenu::visibleQuickDialButtons();
    if (args.json) {
        printJson(QJsonObject{{QStringLiteral("menu"), appMenuJson(rows)},
                              {QStringLiteral("quickDial"), QJsonArray::fromStringList(quickDial)}});
        return 0;
    }
    printAppMenu(rows, 0);
    print(QStringLiteral("quick dial: %1").arg(quickDial.join(QStringLiteral(", "))));
    return 0;
}

int popover(const Args& args) {
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("dump"))
        return dump(args);
    if (verb == QLatin1String("status"))
        return status(args);
    if (verb == QLatin1String("menu"))
        return rowMenu(args);
    if (verb == QLatin1String("app-menu"))
        return appMenu(args);
    if (verb == QLatin1String("relative-date")) {
        bool ok = false;
        const double seconds = args.positional.value(1).toDouble(&ok);
        if (!ok)
            return fail(QStringLiteral("usage: popover relative-date SECONDS [--short]"));
        print(args.flag(QStringLiteral("short")) ? RecentUploadRowModel::shortRelativeText(seconds)
                                                 : RecentUploadRowModel::relativeText(seconds));
        return 0;
    }
    if (verb == QLatin1String("progress")) {
        bool sizeOk = false, fractionOk = false, elapsedOk = true;
        const qint64 size = args.value(QStringLiteral("size")).toLongLong(&sizeOk);
        const double fraction = args.value(QStringLiteral("fraction")).toDouble(&fractionOk);
        std::optional<double> elapsed;
        if (args.has(QStringLiteral("elapsed")))
            elapsed = args.value(QStringLiteral("elapsed")).toDouble(&elapsedOk);
        if (!sizeOk || !fractionOk || !elapsedOk)
            return fail(
                QStringLiteral("usage: popover progress --size S --fraction P [--elapsed T]"));
        print(RecentUploadRowModel::progressText(size, fraction, elapsed));
        return 0;
    }
    if (verb == QLatin1String("preview-frame")) {
        static const QRegularExpression size(QStringLiteral("^(\\d+)x(\\d+)$"));
        const QRegularExpressionMatch m = size.match(args.positional.value(1));
        if (!m.hasMatch())
            return fail(QStringLiteral("usage: popover preview-frame WxH"));
        const QRect frame =
            previewpanel::frameForThumbnail(QSize(m.captured(1).toInt(), m.captured(2).toInt()));
        if (args.json)
            printJson(frameJson(frame));
        else
            print(QStringLiteral("x %1 y %2 %3 × %4")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height()));
        return 0;
    }
    return fail(QString::fromUtf8(kUsage));
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("popover"), QString::fromUtf8(kUsage), {QStringLiteral("short")},
                popover);

} // namespace sv::tool
