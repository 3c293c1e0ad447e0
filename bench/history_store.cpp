// The upload history under load, for bench/history: inserts records the way finished uploads do
// (payload dictionaries through newUploadFromDict, saved in one transaction) and runs the common
// reads — the whole history newest first, and look-ups by identifier. Prints seconds per step.
//
//   history_store insert DB COUNT      fills a new store; writes the identifiers to DB.ids
//   history_store fetch DB             reads every record, newest first
//   history_store lookup DB IDS        looks up each identifier listed in the file IDS
//   history_store window DB OUT        the history window's steps, median of 10 runs each, in
//                                      milliseconds: first fetch, search, filter, sidebar, export
//                                      (into the folder OUT)
#include "history/HistoryViewModel.h"
#include "platform/FolderPanel.h"
#include "platform/KeyedArchive.h"
#include "store/HistoryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

int insert(const QString& path, int count) {
    HistoryStore store(path);
    if (!store.initCoreData())
        return 1;
    QFile ids(path + QStringLiteral(".ids"));
    if (!ids.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const QString identifier = QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0'));
        store.newUploadFromDict(Dict{
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("date"), start.addSecs(i)},
            {QStringLiteral("url"), QStringLiteral("https://files.example/u/%1.png").arg(i)},
            {QStringLiteral("directUrl"), QStringLiteral("https://files.example/u/%1.png").arg(i)},
            {QStringLiteral("originalFilename"), QStringLiteral("Screenshot %1.png").arg(i)},
            {QStringLiteral("uploadType"), QStringLiteral("s3")},
            {QStringLiteral("uploadedTo"), QStringLiteral("u/%1.png").arg(i)},
            {QStringLiteral("connection"), QStringLiteral("6D1F3C1E-0000-4000-8000-000000000001")},
            {QStringLiteral("isImage"), true},
            {QStringLiteral("shortener"), false},
            {QStringLiteral("fileHash"), QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('a'))},
            {QStringLiteral("s3_bucket"), QStringLiteral("screenshots")},
        });
        ids.write(identifier.toLatin1() + '\n');
    }
    if (!store.save())
        return 1;
    std::printf("insert %.6f\n", double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

int fetch(const QString& path) {
    HistoryStore store(path);
    if (!store.initCoreData())
        return 1;
    QElapsedTimer timer;
    timer.start();
    const auto all = store.historyFetchRequest();
    std::printf("fetch %.6f %lld\n", double(timer.nsecsElapsed()) / 1e9, qint64(all.size()));
    return all.isEmpty() ? 1 : 0;
}

int lookup(const QString& path, const QString& idsPath) {
    HistoryStore store(path);
    if (!store.initCoreData())
        return 1;
    QFile ids(idsPath);
    if (!ids.open(QIODevice::ReadOnly))
        return 1;
    QStringList wanted;
    while (!ids.atEnd())
        wanted << QString::fromLatin1(ids.readLine().trimmed());
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    for (const QString& identifier : std::as_const(wanted))
        found += store.uploadById(identifier) ? 1 : 0;
    std::printf("lookup %.6f %d\n", double(timer.nsecsElapsed()) / 1e9, found);
    return found == wanted.size() ? 0 : 1;
}

// The median of ten runs of `step`, in milliseconds.
template <typename Step> double medianMs(Step step) {
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return (times[4] + times[5]) / 2;
}

int window(const QString& path, const QString& out) {
    HistoryStore store(path);
    if (!store.initCoreData())
        return 1;
    qputenv("SV_REVEAL_LOG", QFile::encodeName(out + QStringLiteral("/reveals.log")));
    FolderPanel::setShared(std::make_shared<FixedFolderPanel>(out));
    HistoryViewModel model(store, [] { return Dict(); });
    qsizetype count = 0;
    const double first = medianMs([&] {
        HistoryFetchedResultList list(store, std::nullopt, HistoryFetchRequest{});
        count = list.count();
    });
    std::printf("first-fetch %.3f %lld\n", first, qint64(count));
    const double search = medianMs([&] { model.applyFilter({}, QStringLiteral("abc")); });
    std::printf("search %.3f %lld\n", search, qint64(model.count()));
    const HistoryFilterSelection three = {
        HistoryFilterItem::make(HistoryFilterItem::FileType, {}, QStringLiteral("png"), {}),
        HistoryFilterItem::make(HistoryFilterItem::FileType, {}, QStringLiteral("jpg"), {}),
        HistoryFilterItem::make(HistoryFilterItem::Connection, {}, QStringLiteral("conn-1"), {}),
        HistoryFilterItem::make(HistoryFilterItem::Connection, {}, QStringLiteral("conn-2"), {}),
        HistoryFilterItem::make(HistoryFilterItem::Device, {}, QStringLiteral("MacBook Pro"), {})};
    const double filter = medianMs([&] { model.applyFilter(three, QString()); });
    std::printf("filter %.3f %lld\n", filter, qint64(model.count()));
    const double sidebar = medianMs([&] {
        // As when the window is shown: the lists are built again.
        model.extensions().clear();
        model.setUploadDevices({});
        model.applyFilter({}, QString());
    });
    std::printf("sidebar %.3f %lld\n", sidebar, qint64(model.fileTypes().size()));
    bool written = false;
    const double exported = medianMs([&] { model.exportHistory([&](bool ok) { written = ok; }); });
    std::printf("export %.3f %d\n", exported, written ? 1 : 0);
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == QLatin1String("insert"))
        return insert(a[2], a[3].toInt());
    if (a.size() == 3 && a[1] == QLatin1String("fetch"))
        return fetch(a[2]);
    if (a.size() == 4 && a[1] == QLatin1String("lookup"))
        return lookup(a[2], a[3]);
    if (a.size() == 4 && a[1] == QLatin1String("window"))
        return window(a[2], a[3]);
    std::fprintf(
        stderr,
        "usage: history_store insert DB COUNT | fetch DB | lookup DB IDS | window DB OUT\n");
    return 2;
}
