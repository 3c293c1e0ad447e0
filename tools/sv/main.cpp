// sv: the user's command-line tool. Uploads files through the running Skyvessel and prints
// each link; starts captures and shortens links there; asks its local endpoint for its state.
#include "app/entry/EndpointClient.h"
#include "app/entry/EndpointSecret.h"
#include "app/entry/SkyvesselDBusService.h"
#include "platform/HandedFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <limits>

namespace {

const char* kUsage =
    "usage: sv [--connection NAME] [--skip-landing-page] FILE…   upload, print each link\n"
    "       sv --capture fullscreen|selection|window|pretty|annotate|recording\n"
    "       sv --shorten URL                                   print the short link\n"
    "       sv --status [--json] | --connections               ask the local endpoint\n"
    "       sv --share FILE [--connection KEY]                 upload through the local endpoint\n"
    "  Skyvessel must be running.\n";

int fail(const QString& message) {
    std::fprintf(stderr, "sv: %s\n", message.toUtf8().constData());
    return 1;
}

void printLine(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString serviceName() {
    return qEnvironmentVariable("SV_DBUS_NAME", sv::kDBusServiceName);
}

// A method call to the running application, answered within `timeoutMs`. Made as a plain
// message: an interface object would first ask the application to describe itself.
QDBusMessage call(const QString& method, const QVariantList& arguments, int timeoutMs = -1) {
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), sv::kDBusObjectPath,
                                                          sv::kDBusServiceName, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs);
}

bool running() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(serviceName()).value();
}

int printJson(const sv::Result<QJsonValue>& value) {
    if (!value)
        return fail(value.error().message);
    const QJsonDocument doc =
        value->isArray() ? QJsonDocument(value->toArray()) : QJsonDocument(value->toObject());
    printLine(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed());
    if (value->isObject() && value->toObject().contains(QStringLiteral("success")) &&
        !value->toObject().value(QStringLiteral("success")).toBool())
        return 1;
    return 0;
}

QString yesNo(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The endpoint's status in words; with `json` the object as it came.
int printStatus(const sv::Result<QJsonValue>& value, int port, bool json) {
    if (!value)
        return fail(QStringLiteral("Skyvessel does not answer on port %1 (is it running?): %2")
                        .arg(port)
                        .arg(value.error().message));
    if (json)
        return printJson(value);
    const QJsonObject status = value->toObject();
    printLine(QStringLiteral("Skyvessel %1 is running; its local endpoint answers on port %2.")
                  .arg(status.value(QStringLiteral("version")).toString(), QString::number(port)));
    printLine(QStringLiteral("Asks for a connection before each upload: %1")
                  .arg(yesNo(status.value(QStringLiteral("ask")).toBool())));
    printLine(QStringLiteral("Uploads rich text as HTML: %1")
                  .arg(yesNo(status.value(QStringLiteral("html")).toBool())));
    return 0;
}

sv::endpointclient::Target target(bool signedRequest) {
    sv::endpointclient::Target t;
    const QString port = qEnvironmentVariable("SV_LOCAL_ENDPOINT_PORT");
    if (!port.isEmpty())
        t.port = port.toInt();
    if (signedRequest)
        t.secret = sv::endpointsecret::load().valueOr(QByteArray());
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help"))) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    QString connection;
    bool skipLandingPage = false;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--status")) {
            const sv::endpointclient::Target to = target(false);
            return printStatus(sv::endpointclient::status(to), to.port,
                               args.contains(QStringLiteral("--json")));
        }
        if (a == QLatin1String("--connections")) {
            auto secret = sv::endpointsecret::load();
            if (!secret)
                return fail(secret.error().message);
            return printJson(sv::endpointclient::connections(target(true)));
        }
        if (a == QLatin1String("--share")) {
            const QString file = QFileInfo(value()).absoluteFilePath();
            if (const sv::Status taken =
                    sv::handedfile::check(file, sv::handedfile::Folders::Refused);
                !taken)
                return fail(taken.error().message);
            if (i + 2 < args.size() && args[i + 1] == QLatin1String("--connection"))
                connection = args[i + 2];
            auto secret = sv::endpointsecret::load();
            if (!secret)
                return fail(secret.error().message);
            return printJson(sv::endpointclient::upload(target(true), file, connection));
        }
        if (a == QLatin1String("--connection")) {
            connection = value();
        } else if (a == QLatin1String("--skip-landing-page")) {
            skipLandingPage = true;
        } else if (a == QLatin1String("--capture") || a == QLatin1String("--shorten")) {
            const QString argument = value();
            if (!running())
                return fail(QStringLiteral("Skyvessel is not running."));
            if (a == QLatin1String("--capture")) {
                QDBusReply<void> reply = call(QStringLiteral("Capture"), {argument});
                return reply.isValid() ? 0 : fail(reply.error().message());
            }
            QDBusReply<QString> reply = call(QStringLiteral("Shorten"), {argument}, 120 * 1000);
            if (!reply.isValid())
                return fail(reply.error().message());
            printLine(reply.value());
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("unknown option %1\n%2").arg(a, QString::fromUtf8(kUsage)));
        } else {
            files << QFileInfo(a).absoluteFilePath();
        }
    }
    if (files.isEmpty())
        return fail(QStringLiteral("no file given"));
    if (!running())
        return fail(QStringLiteral("Skyvessel is not running."));
    // A name no connection has is the user's mistake: said here, rather than the upload going
    // to the default connection as it does for other callers of the interface.
    if (!connection.isEmpty()) {
        QDBusReply<QStringList> names = call(QStringLiteral("ConnectionNames"), {});
        if (names.isValid() && !names.value().contains(connection)) {
            std::fprintf(stderr, "sv: no connection is named %s\n",
                         connection.toUtf8().constData());
            if (!names.value().isEmpty())
                std::fprintf(stderr, "  the connections are: %s\n",
                             names.value().join(QStringLiteral(", ")).toUtf8().constData());
            return 2;
        }
    }
    int rc = 0;
    for (const QString& file : files) {
        if (const sv::Status taken = sv::handedfile::check(file, sv::handedfile::Folders::Refused);
            !taken) {
            rc = fail(taken.error().code == sv::handedfile::kMissing
                          ? QStringLiteral("%1: no such file").arg(file)
                          : taken.error().message);
            continue;
        }
        // An upload waits for its link as long as it takes.
        QDBusReply<QString> reply =
            call(QStringLiteral("UploadFile"), {file, connection, skipLandingPage},
                 std::numeric_limits<int>::max());
        if (!reply.isValid()) {
            rc = fail(QStringLiteral("%1: %2").arg(file, reply.error().message()));
            continue;
        }
        printLine(reply.value());
    }
    return rc;
}
