// svtool drop: a drop on the status item, the drop zone or the older drop view, routed as the
// application routes it, against a sink that prints every action as a JSON line (and, like the
// application, sets `omitLandingPage` for an Option drop the target takes). A Ctrl drop asks the
// scripted chooser ($SV_CHOOSER_ANSWERS).
#include "Command.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "popover/DropRouter.h"
#include "upload/UploadKeys.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::tool {
namespace {

const char* kUsage = "usage: drop --target status|zone|legacy [--alt] [--ctrl] [--outside] "
                     "(--files F… | --text T | --url U [--image F]) [--json]";

QJsonValue optionalBool(const std::optional<bool>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

class PrintingSink final : public DropSink {
public:
    int pending = 0;

    void line(QJsonObject object) {
        std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
    static QJsonObject overridesJson(const DropOverrides& o) {
        return {{QStringLiteral("connection"),
                 o.connectionKey.isEmpty() ? QJsonValue() : QJsonValue(o.connectionKey)},
                {QStringLiteral("forceLandingPage"), optionalBool(o.forceLandingPage)},
                {QStringLiteral("forceUrlShortener"), optionalBool(o.forceUrlShortener)},
                {QStringLiteral("forceAutomaticDeletion"), optionalBool(o.forceAutomaticDeletion)},
                {QStringLiteral("forceExpiryDate"),
                 o.forceExpiryDate ? QJsonValue(o.forceExpiryDate->toUTC().toString(Qt::ISODate))
                                   : QJsonValue()},
                {QStringLiteral("forceEncryption"), optionalBool(o.forceEncryption)}};
    }

    bool exists(const QString& path) override { return !path.isEmpty() && QFileInfo::exists(path); }
    void updateMenuBarIcon() override {
        line({{QStringLiteral("action"), QStringLiteral("updateMenuBarIcon")}});
    }
    void setOmitLandingPage() override {
        SecureDefaults::standard().setBool(uploadkeys::omitLandingPage, true);
        line({{QStringLiteral("action"), QStringLiteral("omitLandingPage")}});
    }
    void showConnectionChooser(ConnectionChooserCallback callback) override {
        line({{QStringLiteral("action"), QStringLiteral("chooser")}});
        ++pending;
        UploadEnvironment::shared()->showConnectionChooser(
            [this, callback](const ConnectionChooserSelection& choice) {
                if (choice.connectionKey.isEmpty())
                    line({{QStringLiteral("action"), QStringLiteral("chooserDismissed")}});
                callback(choice);
                --pending;
            },
            {}, 1);
    }
    void upload(const QString& path, const DropOverrides& overrides,
                qint64 numberOfUploads) override {
        QJsonObject object{{QStringLiteral("action"), QStringLiteral("upload")},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("overrides"), overridesJson(overrides)}};
        if (numberOfUploads > 0)
            object.insert(QStringLiteral("numberOfUploads"), numberOfUploads);
        line(object);
    }
    void enqueue(const QStringList& paths) override {
        line({{QStringLiteral("action"), QStringLiteral("enqueue")},
              {QStringLiteral("paths"), QJsonArray::fromStringList(paths)}});
    }
    void uploadArchive(const QStringList& paths, const DropOverrides& overrides) override {
        line({{QStringLiteral("action"), QStringLiteral("archive")},
              {QStringLiteral("paths"), QJsonArray::fromStringList(paths)},
              {QStringLiteral("numberOfUploads"), 1},
              {QStringLiteral("overrides"), overridesJson(overrides)}});
    }
    void shorten(const QString& text, bool base64, bool largeType) override {
        line({{QStringLiteral("action"), QStringLiteral("shorten")},
              {QStringLiteral("text"),
               base64 ? QString::fromLatin1(text.toUtf8().toBase64()) : text},
              {QStringLiteral("base64Shorten"), base64},
              {QStringLiteral("largeType"), largeType}});
    }
    QString writeWebImage(const QByteArray& data) override {
        line({{QStringLiteral("action"), QStringLiteral("webImage")},
              {QStringLiteral("bytes"), data.size()}});
        return QStringLiteral("web-image.png");
    }
    void track(const QString& event) override {
        line({{QStringLiteral("action"), QStringLiteral("track")},
              {QStringLiteral("event"), event}});
    }
};

int drop(const Args& args) {
    DropInput input;
    const QString target = args.value(QStringLiteral("target"));
    if (target == QLatin1String("status"))
        input.target = DropTarget::StatusItem;
    else if (target == QLatin1String("zone"))
        input.target = DropTarget::Zone;
    else if (target == QLatin1String("legacy"))
        input.target = DropTarget::Legacy;
    else
        return fail(QString::fromLatin1(kUsage));
    for (const QString& file : args.all(QStringLiteral("files")) + args.positional)
        input.paths << QFileInfo(file).absoluteFilePath();
    const QStringList texts = args.all(QStringLiteral("text"));
    input.textItems = int(texts.size());
    input.text = texts.value(0);
    input.url = args.value(QStringLiteral("url"));
    if (args.has(QStringLiteral("image"))) {
        QFile image(args.value(QStringLiteral("image")));
        if (!image.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(image.fileName()));
        input.imageData = image.readAll();
    }
    if (input.paths.isEmpty() && texts.isEmpty() && input.url.isEmpty())
        return fail(QString::fromLatin1(kUsage));
    input.alt = args.flag(QStringLiteral("alt"));
    input.ctrl = args.flag(QStringLiteral("ctrl"));
    input.overTarget = !args.flag(QStringLiteral("outside"));
    input.zipMultipleFiles =
        UserDefaults::standard().boolForKey(QStringLiteral("zipMultipleFiles"));
    input.alwaysIgnoreAltWhenDragging =
        UserDefaults::standard().boolForKey(QStringLiteral("alwaysIgnoreAltWhenDragging"));
    if (!openSecureStore())
        return 1;
    PrintingSink sink;
    droprouter::route(input, sink);
    while (sink.pending > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("drop"), QString::fromLatin1(kUsage).mid(7),
                {QStringLiteral("alt"), QStringLiteral("ctrl"), QStringLiteral("outside")}, drop);

} // namespace sv::tool
