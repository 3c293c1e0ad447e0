// svtool landing-page render: a design filled for a file, as an upload would fill it, printed
// on stdout. landing-page preview N: built-in template N filled with the settings page's sample
// values, as its preview shows it. landing-page save-custom N --html FILE: the editor's Save of
// custom design N, its preview picture included. landing-page rename N NAME: the rename dialog's
// Save (cut to 50 characters; empty brings back the default name).
#include "Command.h"
#include "links/VXLandingPageService.h"
#include "platform/MimeTypes.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPreviewHtml.h"
#include "settings/landing/SettingsLandingPageViewController.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadFileFacts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace sv::tool {
namespace {

std::optional<qint64> number(const Args& args, const QString& option) {
    bool ok = false;
    const qint64 n = args.value(option).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<qint64> positionalNumber(const Args& args, int at, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 n = args.positional.value(at).toLongLong(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

int preview(const Args& args) {
    const auto n = args.positional.size() == 2 ? positionalNumber(args, 1, 1, 15) : std::nullopt;
    if (!n)
        return fail(QStringLiteral("usage: landing-page preview N (a built-in template, 1 to 15)"));
    print(landingpreview::preparePreviewHTML(VXLandingPageService::htmlForTemplate(*n)));
    return 0;
}

int saveCustom(const Args& args) {
    const auto n =
        args.positional.size() == 2
            ? positionalNumber(args, 1, 0, SettingsLandingPageViewController::kCustomCount - 1)
            : std::nullopt;
    if (!n || !args.has(QStringLiteral("html")))
        return fail(
            QStringLiteral("usage: landing-page save-custom INDEX --html FILE (INDEX 0 to 4)"));
    QFile in(args.value(QStringLiteral("html")));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
    LandingPageEditorModel editor(LandingPageEditorModel::Kind::Current);
    editor.open(*n);
    editor.setText(QString::fromUtf8(in.readAll()));
    if (!editor.saveRendered())
        return fail(editor.errorText());
    const QJsonObject out{{QStringLiteral("design"), VXLandingPageService::pathWithType(*n)},
                          {QStringLiteral("preview"),
                           VXLandingPageService::previewImagePathForCustomLandingPage(*n)}};
    if (args.json)
        printJson(out);
    else
        print(out.value(QStringLiteral("design")).toString() + QLatin1Char('\n') +
              out.value(QStringLiteral("preview")).toString());
    return 0;
}

int rename(const Args& args) {
    const auto n =
        args.positional.size() == 3
            ? positionalNumber(args, 1, 0, SettingsLandingPageViewController::kCustomCount - 1)
            : std::nullopt;
    if (!n)
        return fail(QStringLiteral("usage: landing-page rename INDEX NAME (INDEX 0 to 4)"));
    SettingsLandingPageViewController page;
    page.applyRename(int(*n), args.positional.at(2));
    print(VXLandingPageService::nameForCustomLandingPageType(*n));
    return 0;
}

int render(const Args& args) {
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("preview"))
        return preview(args);
    if (verb == QLatin1String("save-custom"))
        return saveCustom(args);
    if (verb == QLatin1String("rename"))
        return rename(args);
    if (args.positional.size() != 2 || verb != QLatin1String("render"))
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
                               "PAGE_URL] FILE | preview N | save-custom INDEX --html FILE | "
                               "rename INDEX NAME"),
                {}, render, false, {}, {}, {QStringLiteral("save-custom")});

} // namespace sv::tool
