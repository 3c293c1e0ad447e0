// svtool verbs over the other link services: a Markdown note rendered as it would be uploaded,
// a screenshot named by an AI service, and an access-restricted link for a direct link.
#include "Command.h"
#include "links/AIFilenames.h"
#include "links/AccessRestrictedLink.h"
#include "platform/Keyring.h"
#include "upload/NoteComposer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace sv::tool {
namespace {

int note(const Args& args) {
    if (args.positional.size() != 2 || args.positional.first() != QLatin1String("render"))
        return fail(QStringLiteral("usage: note render TEXT_FILE"));
    QFile file(args.positional.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const Result<QString> page =
        NoteComposer::renderMarkdownNote(QString::fromUtf8(file.readAll()));
    if (!page)
        return fail(
            QStringLiteral("Markdown to HTML conversion failed: %1").arg(page.error().message));
    print(page.value());
    return 0;
}

int aiFilename(const Args& args) {
    if (args.positional.size() != 1 || !QFileInfo(args.positional.first()).isFile())
        return fail(QStringLiteral("ai-filename needs one picture file"));
    const QString path = args.positional.first();
    const QString format = args.has(QStringLiteral("format")) ? args.value(QStringLiteral("format"))
                                                              : QFileInfo(path).suffix();
    if (!openSecureStore())
        return 1;
    bool done = false;
    bool success = false;
    QString renamed;
    const auto completion = [&](bool ok, const QString& newPath) {
        done = true;
        success = ok;
        renamed = newPath;
    };
    if (args.flag(QStringLiteral("openai"))) {
        const auto key =
            Keyring::shared().read(QStringLiteral("Skyvessel"), QStringLiteral("openai-api-key"));
        if (!key || !key.value() || key.value()->isEmpty())
            return fail(QStringLiteral("no OpenAI key in the keyring (account openai-api-key)"));
        ai::askOpenAIForGeneratedFilename(path, format, *key.value(), completion);
    } else {
        ai::askSkyvesselAIForGeneratedFilename(path, format, completion);
    }
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!success)
        return fail(
            QStringLiteral("no name was generated; %1 keeps its name (see the log)").arg(path));
    print(renamed);
    return 0;
}

int restrictLink(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("restrict-link needs one direct link"));
    bool ok = true;
    const qint64 days =
        args.has(QStringLiteral("days")) ? args.value(QStringLiteral("days")).toLongLong(&ok) : 7;
    if (!ok)
        return fail(QStringLiteral("--days must be a number"));
    AccessRestrictedRequest request{args.positional.first(), args.value(QStringLiteral("name")),
                                    args.value(QStringLiteral("password")),
                                    QDateTime::currentDateTime().addDays(days),
                                    args.flag(QStringLiteral("tracking"))};
    const Result<AccessRestrictedAnswer> answer = accessRestriction::send(request);
    if (!answer)
        return fail(answer.error().message);
    if (!answer.value().error.isEmpty() || answer.value().url.isEmpty())
        return fail(answer.value().error.isEmpty() ? QStringLiteral("the service gave no link")
                                                   : answer.value().error);
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("url"), answer.value().url},
                              {QStringLiteral("tracking_url"), answer.value().trackingUrl}});
    else
        print(answer.value().url);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("note"),
                QStringLiteral("note render TEXT_FILE   # the Markdown note page"), {}, note);
SV_TOOL_COMMAND(QStringLiteral("ai-filename"),
                QStringLiteral("ai-filename PICTURE [--openai] [--format EXT]   # renames it"),
                {QStringLiteral("openai")}, aiFilename, true);
SV_TOOL_COMMAND(
    QStringLiteral("restrict-link"),
    QStringLiteral("restrict-link URL [--name N] [--password P] [--days D] [--tracking]"),
    {QStringLiteral("tracking")}, restrictLink);

} // namespace sv::tool
