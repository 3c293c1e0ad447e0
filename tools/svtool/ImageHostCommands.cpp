// svtool multipart: the multipart/form-data body an image-host upload sends, on stdout, so it
// can be compared byte for byte with a fixture. svtool api-template: a user-defined API's link
// template filled from a JSON answer.
#include "Command.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "providers/hosts/ResponseTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: multipart --boundary B [--field k=v]… --file F "
                                      "--field-name N [--leading-break]");

int multipart(const Args& args) {
    const QString path = args.value(QStringLiteral("file"));
    if (!args.has(QStringLiteral("boundary")) || path.isEmpty() ||
        !args.has(QStringLiteral("field-name")))
        return fail(kUsage);
    const auto layout = args.flag(QStringLiteral("leading-break"))
                            ? MultipartWriter::Layout::LeadingBreak
                            : MultipartWriter::Layout::Standard;
    MultipartWriter writer(args.value(QStringLiteral("boundary")).toUtf8(), layout);
    for (const QString& field : args.all(QStringLiteral("field"))) {
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("a field is NAME=VALUE, not \"%1\"").arg(field));
        writer.addField(field.left(eq), field.mid(eq + 1));
    }
    writer.addFile(args.value(QStringLiteral("field-name")), path, QFileInfo(path).fileName(),
                   mime::mimeTypeForPath(path));
    auto body = writer.toBytes();
    if (!body)
        return fail(body.error().message);
    std::fwrite(body->constData(), 1, size_t(body->size()), stdout);
    return 0;
}

int apiTemplate(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: api-template TEMPLATE JSONFILE"));
    QFile file(args.positional.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QJsonParseError error{};
    const QJsonDocument answer = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1 is no JSON: %2").arg(file.fileName(), error.errorString()));
    print(replaceResponsePlaceholders(args.positional.at(0), answer.toVariant()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("api-template"), QStringLiteral("api-template TEMPLATE JSONFILE"),
                {}, apiTemplate);
SV_TOOL_COMMAND(QStringLiteral("multipart"),
                QStringLiteral("multipart --boundary B [--field k=v]… --file F --field-name N "
                               "[--leading-break]"),
                {QStringLiteral("leading-break")}, multipart);

} // namespace sv::tool
