// svtool landing-page render: a design filled for a file, as an upload would fill it, printed
// on stdout.
#include "Command.h"
#include "links/VXLandingPageService.h"
#include "platform/MimeTypes.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadFileFacts.h"

#include <QFileInfo>

namespace sv::tool {
namespace {

std::optional<qint64> number(const Args& args, const QString& option) {
    bool ok = false;
    const qint64 n = args.value(option).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

int render(const Args& args) {
    if (args.positional.size() != 2 || args.positional.first() != QLatin1String("render"))
        return fail(QStringLiteral("usage: landing-page render --template N FILE"));
    const QString file = args.positional.at(1);
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("no such file: %1").arg(file));

    QString design;
    if (args.has(QStringLiteral("custom"))) {
        const auto index = number(args, QStringLiteral("custom"));
        if (!index || *index < 0)
            return fail(QStringLiteral("--custom must be a design index from 0"));
        design = VXLandingPageService::customLandingPageWithType(*index);
    } else {
        const auto type = number(args, QStringLiteral("template"));
        design = type ? VXLandingPageService::htmlForTemplate(*type) : QString();
        if (design.isEmpty())
            return fail(QStringLiteral("--template must be a number from 1 to 15 (or use "
                                       "--custom INDEX)"));
    }

    const QString name = QFileInfo(file).fileName();
    LandingPageInput input;
    input.templateHtml = design;
    input.baseName = fileBaseNameOf(name);
    input.extension = fileExtensionOf(name);
    input.fileToUpload = file;
    input.previewSource = file;
    input.typeIdentifier = mime::typeIdentifierForExtension(input.extension);
    input.isImage = fileKindForExtension(input.extension).isImage;
    // Without --url the page refers to the file beside it, as most branches stage it.
    const QString base = args.value(QStringLiteral("url"));
    input.landingPageUrl = base;
    input.previewUrl = base.isEmpty() ? name : base + QLatin1Char('/') + name;
    input.path = input.previewUrl;
    input.imageSource = input.previewUrl;
    input.mediaSource = input.previewUrl;
    print(LandingPageFiller::fill(input));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("landing-page"),
                QStringLiteral("landing-page render (--template N | --custom INDEX) [--url "
                               "PAGE_URL] FILE"),
                {}, render);

} // namespace sv::tool
