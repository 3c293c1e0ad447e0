// svtool history sidebar | vm | tag | rules | export: the history window's view model, headless.
#include "HistoryJson.h"
#include "history/HistoryViewModel.h"
#include "platform/AlertService.h"
#include "platform/FolderPanel.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

std::unique_ptr<HistoryViewModel> makeModel() {
    return std::make_unique<HistoryViewModel>(openedHistoryStore(), [] {
        return SecureDefaults::standard().hasSecret()
                   ? VXCoreDataService::sharedInstance().getConnections()
                   : Dict();
    });
}

// Lets queued calls, answers to alerts and replies run for a moment.
void settle(int maxMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (AlertService::shared()->pendingCount() > 0 && timer.elapsed() < maxMs);
}

QJsonObject itemJson(const HistoryFilterItemPtr& item) {
    return QJsonObject{{QStringLiteral("type"), item->type},
                       {QStringLiteral("title"), item->title},
                       {QStringLiteral("value"), item->value},
                       {QStringLiteral("icon"), item->icon}};
}

// The sidebar's sections in the window's order; the fixed filters head TAGS, and an empty
// section is left out.
QJsonArray sidebarJson(HistoryViewModel& model) {
    QJsonArray sections;
    const auto section = [&](const QString& title, const HistoryFilterItems& items) {
        if (items.isEmpty())
            return;
        QJsonArray list;
        for (const HistoryFilterItemPtr& item : items)
            list.append(itemJson(item));
        sections.append(
            QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("items"), list}});
    };
    section(QStringLiteral("TAGS"), model.staticFilterItems() + model.tagFilterItems());
    section(QStringLiteral("DEVICES"), model.uploadDevices());
    section(QStringLiteral("FILE TYPES"), model.fileTypes());
    section(QStringLiteral("CONNECTIONS"), model.connections());
    return sections;
}

void printSidebar(const QJsonArray& sections) {
    for (const QJsonValue& s : sections) {
        print(s[QStringLiteral("title")].toString());
        for (const QJsonValue& item : s[QStringLiteral("items")].toArray())
            print(QStringLiteral("  %1\t%2")
                      .arg(item[QStringLiteral("title")].toString(),
                           item[QStringLiteral("value")].toString()));
    }
}

// The selection the filter options stand for, as the sidebar's items would give it.
HistoryFilterSelection selectionFor(const HistoryFilterOptions& o) {
    HistoryFilterSelection items;
    const auto add = [&](int type, const QStringList& values) {
        for (const QString& v : values)
            items.append(HistoryFilterItem::make(type, v, v, v));
    };
    add(HistoryFilterItem::FileType, o.extensions);
    add(HistoryFilterItem::Connection, o.connections);
    add(HistoryFilterItem::Tag, o.tags);
    add(HistoryFilterItem::FixedFilter, o.statics);
    add(HistoryFilterItem::Device, o.devices);
    return items;
}

int sidebar(const Args& args) {
    if (!openSecureStore())
        return 1;
    auto model = makeModel();
    model->applyFilter({}, QString());
    const QJsonArray sections = sidebarJson(*model);
    if (args.json)
        printJson(sections);
    else
        printSidebar(sections);
    return 0;
}

int postToModel(const Args& args) {
    if (!openSecureStore())
        return 1;
    auto model = makeModel();
    model->applyFilter({}, QString());
    for (const QString& post : args.all(QStringLiteral("post"))) {
        const QString name = post.section(QLatin1Char('='), 0, 0);
        Dict userInfo;
        if (post.contains(QLatin1Char('='))) {
            const QString object = post.section(QLatin1Char('='), 1);
            bool number = false;
            const qint64 n = object.toLongLong(&number);
            userInfo.insert(notes::HistoryUploadWithIdKey, number ? QVariant(n) : QVariant(object));
        }
        NotificationCenter::defaultCenter().post(name, userInfo);
    }
    settle();
    const QJsonArray sections = sidebarJson(*model);
    if (args.json) {
        printJson(QJsonObject{{QStringLiteral("searchText"), model->searchText()},
                              {QStringLiteral("count"), model->count()},
                              {QStringLiteral("sidebar"), sections}});
        return 0;
    }
    print(QStringLiteral("searchText: %1").arg(model->searchText()));
    print(QStringLiteral("count: %1").arg(model->count()));
    printSidebar(sections);
    return 0;
}

int tag(const Args& args) {
    const QStringList& p = args.positional;
    const QString verb = p.value(1);
    const QString usage = QStringLiteral(
        "usage: history tag create NAME | rename ID NAME | icon ID SYMBOL | delete ID | add ID "
        "UPLOAD... | remove ID UPLOAD...");
    HistoryStore& store = openedHistoryStore();
    auto model = makeModel();
    if (verb == QLatin1String("create") && p.size() == 3) {
        const QSet<QString> before = [&] {
            QSet<QString> ids;
            for (const auto& t : store.tags())
                ids.insert(t->identifier);
            return ids;
        }();
        model->createTag(p.at(2));
        for (const auto& t : store.tags())
            if (!before.contains(t->identifier))
                print(t->identifier);
        return 0;
    }
    if ((verb == QLatin1String("rename") || verb == QLatin1String("icon")) && p.size() == 4) {
        if (!store.tagById(p.at(2)))
            return fail(QStringLiteral("no tag has the identifier %1").arg(p.at(2)));
        if (verb == QLatin1String("rename"))
            model->renameTag(p.at(2), p.at(3));
        else
            model->setTagColor(p.at(2), p.at(3));
        return 0;
    }
    if (verb == QLatin1String("delete") && p.size() == 3) {
        if (!store.tagById(p.at(2)))
            return fail(QStringLiteral("no tag has the identifier %1").arg(p.at(2)));
        model->deleteTag(p.at(2));
        return 0;
    }
    if ((verb == QLatin1String("add") || verb == QLatin1String("remove")) && p.size() >= 4) {
        const HistoryStore::TagPtr tag = store.tagById(p.at(2));
        if (!tag)
            return fail(QStringLiteral("no tag has the identifier %1").arg(p.at(2)));
        QList<HistoryStore::UploadPtr> uploads;
        for (const QString& id : p.mid(3)) {
            const HistoryStore::UploadPtr upload = store.uploadById(id);
            if (!upload)
                return fail(QStringLiteral("no upload has the identifier %1").arg(id));
            uploads.append(upload);
        }
        if (verb == QLatin1String("add"))
            model->addTag(tag, uploads);
        else
            model->removeTag(tag, uploads);
        return 0;
    }
    return fail(usage);
}

QJsonObject ruleJson(const TagRule& rule) {
    return QJsonObject{{QStringLiteral("identifier"), rule.identifier},
                       {QStringLiteral("tag"), rule.tag},
                       {QStringLiteral("extension"), rule.extension},
                       {QStringLiteral("filename"), rule.filename},
                       {QStringLiteral("isScreenshot"), rule.isScreenshot},
                       {QStringLiteral("ignoreIsScreenshot"), rule.ignoreIsScreenshot},
                       {QStringLiteral("isImage"), rule.isImage},
                       {QStringLiteral("ignoreIsImage"), rule.ignoreIsImage},
                       {QStringLiteral("isLandingPage"), rule.isLandingPage},
                       {QStringLiteral("ignoreIsLandingPage"), rule.ignoreIsLandingPage}};
}

// "yes" / "no" of a condition option; none when the option is absent. False in `ok` for
// anything else.
std::optional<bool> condition(const Args& args, const QString& name, bool& ok) {
    if (!args.has(name))
        return std::nullopt;
    const QString value = args.value(name).toLower();
    if (value == QLatin1String("yes"))
        return true;
    if (value == QLatin1String("no"))
        return false;
    ok = false;
    return std::nullopt;
}

// Applies the rules as the tag manager does, slice by slice on the event loop; with --timing the
// whole pass and its longest turn of the loop are printed.
int applyRules(const Args& args) {
    auto model = makeModel();
    QElapsedTimer total;
    total.start();
    QElapsedTimer turn;
    turn.start();
    model->applyTagRules();
    // Each turn of the loop, the pass's first (the fetch of the keys and the first slice) and
    // its last (the save) among them.
    QList<double> turns{double(turn.nsecsElapsed()) / 1e6};
    while (model->applying()) {
        turn.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        turns.append(double(turn.nsecsElapsed()) / 1e6);
    }
    const double totalMs = double(total.nsecsElapsed()) / 1e6;
    const int uploads = int(openedHistoryStore()
                                .uploadHistoryWithPredicate(std::nullopt)
                                .value_or(QList<HistoryStore::UploadPtr>())
                                .size());
    if (args.flag(QStringLiteral("timing"))) {
        printJson(QJsonObject{
            {QStringLiteral("uploads"), uploads},
            {QStringLiteral("rules"), int(openedHistoryStore().tagRules().size())},
            {QStringLiteral("turns"), int(turns.size())},
            {QStringLiteral("totalMs"), totalMs},
            {QStringLiteral("longestTurnMs"), *std::max_element(turns.cbegin(), turns.cend())},
            {QStringLiteral("medianTurnMs"),
             [sorted = turns]() mutable {
                 std::sort(sorted.begin(), sorted.end());
                 return sorted.at(sorted.size() / 2);
             }()},
            {QStringLiteral("slowTurns"),
             int(std::count_if(turns.cbegin(), turns.cend(), [](double t) { return t > 50; }))},
            {QStringLiteral("firstTurnMs"), turns.first()},
            {QStringLiteral("lastTurnMs"), turns.last()}});
        return 0;
    }
    print(QStringLiteral("%1 uploads").arg(uploads));
    return 0;
}

int rules(const Args& args) {
    const QStringList& p = args.positional;
    const QString verb = p.value(1);
    const QString usage = QStringLiteral(
        "usage: history rules list [--json] | add TAG_ID [--ext E] [--name T] [--screenshot "
        "yes|no] [--image yes|no] [--landing yes|no] | delete RULE_ID | apply [--timing]");
    HistoryStore& store = openedHistoryStore();
    if (verb == QLatin1String("list") && p.size() == 2) {
        const QList<HistoryStore::TagRulePtr> all = store.tagRules();
        if (args.json) {
            QJsonArray list;
            for (const auto& rule : all)
                list.append(ruleJson(*rule));
            printJson(list);
            return 0;
        }
        for (const auto& rule : all)
            print(QStringLiteral("%1\t%2\t%3\t%4")
                      .arg(rule->identifier, rule->tag, rule->extension, rule->filename));
        return 0;
    }
    if (verb == QLatin1String("add") && p.size() == 3) {
        const HistoryStore::TagPtr tag = store.tagById(p.at(2));
        if (!tag)
            return fail(QStringLiteral("no tag has the identifier %1").arg(p.at(2)));
        bool ok = true;
        const std::optional<bool> screenshot = condition(args, QStringLiteral("screenshot"), ok);
        const std::optional<bool> image = condition(args, QStringLiteral("image"), ok);
        const std::optional<bool> landing = condition(args, QStringLiteral("landing"), ok);
        if (!ok)
            return fail(usage);
        const QString extension = args.value(QStringLiteral("ext"));
        const QString filename = args.value(QStringLiteral("name"));
        // As the rule sheet: a rule without any condition is not stored.
        if (extension.isEmpty() && filename.isEmpty() && !screenshot && !image && !landing)
            return fail(QStringLiteral("a rule needs at least one condition"));
        QSet<QString> before;
        for (const auto& rule : store.tagRules())
            before.insert(rule->identifier);
        makeModel()->createTagRule(tag, extension, filename, screenshot, image, landing);
        for (const auto& rule : store.tagRules())
            if (!before.contains(rule->identifier))
                print(rule->identifier);
        return 0;
    }
    if (verb == QLatin1String("delete") && p.size() == 3) {
        for (const auto& rule : store.tagRules())
            if (rule->identifier == p.at(2)) {
                makeModel()->deleteTagRule(rule);
                return 0;
            }
        return fail(QStringLiteral("no rule has the identifier %1").arg(p.at(2)));
    }
    if (verb == QLatin1String("apply") && p.size() == 2)
        return applyRules(args);
    return fail(usage);
}

int exportHistory(const Args& args) {
    const QString out = args.value(QStringLiteral("out"));
    if (out.isEmpty())
        return fail(QStringLiteral("usage: history export --out DIR [filters]"));
    FolderPanel::setShared(std::make_shared<FixedFolderPanel>(out));
    auto model = makeModel();
    const HistoryFilterOptions options = filterOptions(args);
    model->applyFilter(selectionFor(options), options.search);
    bool written = false;
    model->exportHistory([&written](bool ok) { written = ok; });
    settle();
    if (!written)
        return fail(QStringLiteral("the history could not be exported into %1").arg(out));
    print(QStringLiteral("%1 uploads").arg(model->count()));
    return 0;
}

} // namespace

int historyWindowCommand(const Args& args, const QString& usage) {
    const QString verb = args.positional.value(0);
    if (!openedHistoryStore().isOpen())
        return fail(QStringLiteral("the upload history %1 cannot be opened (details in the log)")
                        .arg(openedHistoryStore().path()));
    if (verb == QLatin1String("sidebar") && args.positional.size() == 1)
        return sidebar(args);
    if (verb == QLatin1String("vm") && args.positional.size() == 1 &&
        args.has(QStringLiteral("post")))
        return postToModel(args);
    if (verb == QLatin1String("tag"))
        return tag(args);
    if (verb == QLatin1String("rules"))
        return rules(args);
    if (verb == QLatin1String("export") && args.positional.size() == 1)
        return exportHistory(args);
    if (QStringList{QStringLiteral("menu"), QStringLiteral("copy"), QStringLiteral("delete-server"),
                    QStringLiteral("clear")}
            .contains(verb))
        return historyActionCommand(args, usage);
    return fail(usage);
}

} // namespace sv::tool
