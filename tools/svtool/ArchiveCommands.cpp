// svtool zip / zip-files / pdf-preview: the archives and PDF previews of the upload road, for
// checking them against other tools from a shell.
#include "Command.h"
#include "store/services/PDFHelper.h"
#include "store/services/ZIPHelper.h"
#include "store/services/ZipArchive.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

namespace sv::tool {
namespace {

int zip(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: zip FOLDER OUT"));
    const QString out = QFileInfo(args.positional.at(1)).absoluteFilePath();
    if (const Status status = zipTo(args.positional.at(0), out); !status)
        return fail(status.error().message);
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("archive"), out}});
    else
        print(out);
    return 0;
}

int zipFiles(const Args& args) {
    if (args.positional.isEmpty())
        return fail(QStringLiteral("usage: zip-files FILE..."));
    const Result<QString> archive = ZIPHelper::createZipFrom(args.positional);
    if (!archive)
        return fail(archive.error().message);
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("archive"), *archive}});
    else
        print(*archive);
    return 0;
}

int pdfPreview(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: pdf-preview PDF OUT.png [--page N] [--size WxH]"));
    bool ok = true;
    const int page =
        args.has(QStringLiteral("page")) ? args.value(QStringLiteral("page")).toInt(&ok) : 0;
    if (!ok)
        return fail(QStringLiteral("--page needs a number"));
    QSizeF size(500, 500);
    if (args.has(QStringLiteral("size"))) {
        static const QRegularExpression form(
            QStringLiteral("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$"));
        const auto match = form.match(args.value(QStringLiteral("size")));
        if (!match.hasMatch())
            return fail(QStringLiteral("--size needs WIDTHxHEIGHT"));
        size = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    const QImage preview = PDFHelper::generatePDFPreviewFrom(args.positional.at(0), page, size);
    if (preview.isNull())
        return fail(
            QStringLiteral("no preview of page %1 of \"%2\"").arg(page).arg(args.positional.at(0)));
    if (!preview.save(args.positional.at(1), "PNG"))
        return fail(QStringLiteral("cannot write \"%1\"").arg(args.positional.at(1)));
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("width"), preview.width()},
                              {QStringLiteral("height"), preview.height()}});
    else
        print(QStringLiteral("%1x%2").arg(preview.width()).arg(preview.height()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("zip"),
                QStringLiteral("zip FOLDER OUT [--json]: archive a folder as a folder upload "
                               "does (OUT must not exist); prints the archive's path"),
                {}, zip);
SV_TOOL_COMMAND(QStringLiteral("zip-files"),
                QStringLiteral("zip-files FILE... [--json]: pack files into one dated archive "
                               "in the temporary folder, as a multi-file upload does"),
                {}, zipFiles);
SV_TOOL_COMMAND(QStringLiteral("pdf-preview"),
                QStringLiteral("pdf-preview PDF OUT.png [--page N] [--size WxH] [--json]: "
                               "render a page as landing pages show it (default page 0 "
                               "within 500x500)"),
                {}, pdfPreview);

} // namespace sv::tool
