#include "store/HistoryGenerator.h"

#include "platform/Dict.h"
#include "store/HistoryStore.h"

#include <QStringList>
#include <random>

namespace sv {
namespace {

const char* const kWords[] = {"Screenshot", "report", "Àbc",    "holiday", "Ünïcode", "Straße",
                              "invoice",    "abc",    "日本語", "Ärger",   "notes",   "Café",
                              "diagram",    "Résumé", "build",  "photo",   "ÉCOLE",   "draft"};
const char* const kExtensions[] = {"png", "png", "jpg",    "JPG", "gif", "pdf", "txt",  "mov",
                                   "mp4", "zip", "TAR.GZ", "tgz", "",    "md",  "heic", "webp"};
const char* const kImageExtensions[] = {"png", "jpg", "gif", "heic", "webp"};
const char* const kDevices[] = {"", "", "MacBook Pro", "iPhone 15", "Studio"};
const char* const kTags[] = {"Work", "Private", "Bugs", "Design", "Archive", "Später"};
constexpr int kConnections = 5;

} // namespace

Status generateHistory(HistoryStore& store, const HistoryGeneratorOptions& options) {
    std::mt19937_64 random(options.seed);
    const auto pick = [&](auto& array) -> const char* {
        const size_t n = std::size(array);
        return array[random() % n];
    };
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    const auto identifier = [&] {
        static const char alphabet[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QString id;
        for (int i = 0; i < 32; ++i)
            id += QLatin1Char(alphabet[random() % 62]);
        return id;
    };

    QStringList tagIds;
    for (const char* name : kTags) {
        const QString id = identifier().left(16);
        // A second run over the same store uses the tags of the first.
        if (!store.tagById(id)) {
            auto tag = store.newTag();
            tag->identifier = id;
            tag->name = QString::fromUtf8(name);
            tag->color = QStringLiteral("tag");
        }
        tagIds << id;
    }
    if (Status s = store.save(); !s)
        return s;

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < options.rows; ++i) {
        const QString ext = QString::fromUtf8(pick(kExtensions));
        QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(pick(kWords))).arg(i);
        if (!ext.isEmpty())
            name += QLatin1Char('.') + ext;
        const QString id = identifier();
        const QString connection = QStringLiteral("conn-%1").arg(random() % kConnections + 1);
        const QString path = QStringLiteral("u/%1/%2").arg(id.left(6), name);
        const QString url = QStringLiteral("https://files.example/") + path;
        bool image = false;
        for (const char* e : kImageExtensions)
            image = image || ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0;
        Dict payload{
            {QStringLiteral("identifier"), id},
            {QStringLiteral("date"), start.addSecs(qint64(i) * 37)},
            {QStringLiteral("url"), chance(5) ? url + QStringLiteral("#dec=") + id.left(12) : url},
            {QStringLiteral("directUrl"), chance(3) ? QString() : url},
            {QStringLiteral("originalFilename"), name},
            {QStringLiteral("uploadType"), QStringLiteral("s3")},
            {QStringLiteral("uploadedTo"), path},
            {QStringLiteral("connection"), connection},
            {QStringLiteral("isImage"), image},
            {QStringLiteral("isScreenshot"), image && chance(40)},
            {QStringLiteral("shortener"), chance(20)},
            {QStringLiteral("fileHash"), id + id},
            {QStringLiteral("s3_bucket"), QStringLiteral("uploads")},
        };
        if (chance(10))
            payload.insert(QStringLiteral("landingPageFolder"), QStringLiteral("lp/") + id.left(8));
        if (chance(20))
            payload.insert(QStringLiteral("aiDescription"),
                           QStringLiteral("A picture of %1").arg(QString::fromUtf8(pick(kWords))));
        const QString device = QString::fromUtf8(pick(kDevices));
        if (!device.isEmpty())
            payload.insert(QStringLiteral("uploadDeviceName"), device);
        auto upload = store.newUploadFromDict(payload);
        if (!upload)
            continue;
        if (device.startsWith(QLatin1String("iPhone")))
            upload->upload_device_type = 1;
        if (chance(5))
            upload->restrictedUrl = QStringLiteral("https://safe.example/") + id.left(10);
        if (chance(3)) {
            upload->autodeleteType = qint64(random() % 2 + 1);
            upload->autodeleteDate = now.addSecs(qint64(random() % 172800) - 86400);
        }
        const int tags = int(random() % 4);
        for (int t = 0; t < tags && t < 2; ++t)
            upload->tags.insert(tagIds.at(qsizetype(random() % quint64(tagIds.size()))));
    }
    return store.save();
}

} // namespace sv
