// svtool annotate legacy: the older annotation window without its window.
//
//   annotate legacy --image I --script F [--out O]
//
// Each script line is one step; points and rectangles are in image coordinates (origin at the
// picture's bottom-left corner, one unit per pixel):
//   tool N                      the tool control's segment N (1 text … 6 pixelate, else pointer)
//   crop                        the crop tool
//   state N                     the overlay view's interaction state (0 select … 3 delete)
//   drag x,y x,y [shift|ctrl]   a press, a drag in ten steps and a release; prints what it did
//   click x,y [shift|ctrl]      a press and a release at one point; prints what it did
//   right-click x,y             a right click
//   key left|right|up|down      an arrow key; key return: Return
//   allow overlap on|off        whether rectangles may overlap
//   select x,y,w,h              the crop tool's rubber band
//   annotate x,y x,y [TEXT]     a shape of the current drawing tool (TEXT for the text tool)
//   save-name                   prints the proposed save name
//   drag-out                    prints the file a drag of the picture carries
//   render                      writes the annotated picture to --out
//   dump                        prints the state and the rectangles with their effects
#include "AnnotateCommands.h"
#include "annotation/model/legacy/LegacyAnnotationViewModel.h"
#include "platform/FileManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

namespace sv::tool {
namespace {

QString releaseName(VonnOverlayRules::Release r) {
    switch (r) {
    case VonnOverlayRules::Release::passed:
        return QStringLiteral("click");
    case VonnOverlayRules::Release::click:
        return QStringLiteral("click");
    case VonnOverlayRules::Release::drag:
        return QStringLiteral("drag");
    case VonnOverlayRules::Release::created:
        return QStringLiteral("created");
    case VonnOverlayRules::Release::modified:
        return QStringLiteral("modified");
    case VonnOverlayRules::Release::deleted:
        return QStringLiteral("deleted");
    case VonnOverlayRules::Release::selected:
        return QStringLiteral("selected");
    case VonnOverlayRules::Release::dropped:
        return QStringLiteral("dropped");
    }
    return {};
}

int modifiersArg(const QString& word, bool& ok) {
    ok = true;
    if (word.isEmpty())
        return VonnOverlayRules::noModifier;
    if (word == QLatin1String("shift"))
        return VonnOverlayRules::shift;
    if (word == QLatin1String("ctrl"))
        return VonnOverlayRules::control;
    ok = false;
    return 0;
}

QStringList dump(LegacyAnnotationViewModel& m) {
    VonnOverlayRules& o = m.overlay();
    QStringList out{QStringLiteral("state=%1 segment=%2 toolMode=%3 image=%4x%5")
                        .arg(o.state())
                        .arg(m.selectedSegment())
                        .arg(m.toolMode())
                        .arg(m.image().width())
                        .arg(m.image().height())};
    for (const QRectF& r : m.overlays())
        out << QStringLiteral("rect %1 %2%3")
                   .arg(overlayRectString(r),
                        o.toolForRect(r) ? QStringLiteral("pixelate") : QStringLiteral("blur"),
                        o.selectedOverlays().contains(r) ? QStringLiteral(" selected") : QString());
    out << QStringLiteral("shapes=%1").arg(m.annotations().size());
    return out;
}

// Image coordinates (bottom-left origin) to the picture's pixels (top-left origin).
QPointF fromTop(const LegacyAnnotationViewModel& m, QPointF p) {
    return QPointF(p.x(), m.image().height() - p.y());
}

QString runStep(LegacyAnnotationViewModel& m, const QString& line, const QString& out) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    VonnOverlayRules& o = m.overlay();
    if (verb == QLatin1String("tool") && words.size() == 2) {
        bool ok = false;
        const int n = words.at(1).toInt(&ok);
        if (!ok)
            return QStringLiteral("tool needs a number");
        m.selectActionFromToolbar(n);
        return {};
    }
    if (verb == QLatin1String("crop") && words.size() == 1) {
        m.cropAction();
        return {};
    }
    if (verb == QLatin1String("state") && words.size() == 2) {
        bool ok = false;
        const int n = words.at(1).toInt(&ok);
        if (!ok)
            return QStringLiteral("state needs a number");
        if (n != 0)
            o.enableOverlay();
        if (!o.setState(n))
            print(QStringLiteral("refused"));
        return {};
    }
    if ((verb == QLatin1String("drag") && (words.size() == 3 || words.size() == 4)) ||
        (verb == QLatin1String("click") && (words.size() == 2 || words.size() == 3))) {
        const bool drag = verb == QLatin1String("drag");
        const std::optional<QPointF> from = pointArg(words.at(1));
        const std::optional<QPointF> to = drag ? pointArg(words.at(2)) : from;
        bool ok = false;
        const int mods = modifiersArg(words.value(drag ? 3 : 2), ok);
        if (!from || !to || !ok)
            return QStringLiteral("usage: %1 x,y%2 [shift|ctrl]")
                .arg(verb, drag ? QStringLiteral(" x,y") : QString());
        if (o.mouseDown(*from)) {
            const QString path = m.dragOutFile();
            print(path.isEmpty() ? QStringLiteral("no drag") : QStringLiteral("drag-out ") + path);
            return {};
        }
        if (drag)
            for (int i = 1; i <= 10; ++i)
                o.mouseDragged(*from + (*to - *from) * (i / 10.0));
        print(releaseName(o.mouseUp(*to, mods, 1)));
        return {};
    }
    if (verb == QLatin1String("right-click") && words.size() == 2) {
        const std::optional<QPointF> at = pointArg(words.at(1));
        if (!at)
            return QStringLiteral("usage: right-click x,y");
        print(o.rightMouseUp(*at) ? QStringLiteral("right-click") : QStringLiteral("click"));
        return {};
    }
    if (verb == QLatin1String("key") && words.size() == 2) {
        const QString k = words.at(1);
        if (k == QLatin1String("return")) {
            print(m.returnPressed() ? QStringLiteral("cropped") : QStringLiteral("ignored"));
            return {};
        }
        const std::optional<VonnOverlayRules::Key> key =
            k == QLatin1String("left")    ? std::optional(VonnOverlayRules::Key::left)
            : k == QLatin1String("right") ? std::optional(VonnOverlayRules::Key::right)
            : k == QLatin1String("up")    ? std::optional(VonnOverlayRules::Key::up)
            : k == QLatin1String("down")  ? std::optional(VonnOverlayRules::Key::down)
                                          : std::nullopt;
        if (!key)
            return QStringLiteral("key left|right|up|down|return");
        print(o.keyUp(*key) ? QStringLiteral("moved") : QStringLiteral("kept"));
        return {};
    }
    if (verb == QLatin1String("allow") && words.size() == 3 &&
        words.at(1) == QLatin1String("overlap")) {
        o.allowsOverlappingOverlays = words.at(2) == QLatin1String("on");
        return {};
    }
    if (verb == QLatin1String("select") && words.size() == 2) {
        const std::optional<QRectF> r = rectArg(words.at(1));
        if (!r)
            return QStringLiteral("usage: select x,y,w,h");
        m.setCropSelection(
            QRectF(r->x(), m.image().height() - r->y() - r->height(), r->width(), r->height()));
        return {};
    }
    if (verb == QLatin1String("annotate") && words.size() >= 3) {
        const std::optional<QPointF> from = pointArg(words.at(1));
        const std::optional<QPointF> to = pointArg(words.at(2));
        if (!from || !to)
            return QStringLiteral("usage: annotate x,y x,y [TEXT]");
        m.addAnnotation(fromTop(m, *from), fromTop(m, *to), words.mid(3).join(u' '));
        return {};
    }
    if (verb == QLatin1String("save-name") && words.size() == 1) {
        // The format is an encrypted setting.
        if (!openSecureStore())
            return QStringLiteral("the encrypted settings cannot be read");
        print(m.proposedSaveName());
        return {};
    }
    if (verb == QLatin1String("drag-out") && words.size() == 1) {
        const QString path = m.dragOutFile();
        if (path.isEmpty())
            return QStringLiteral("no file could be written for the drag");
        print(path);
        return {};
    }
    if (verb == QLatin1String("render") && words.size() == 1) {
        if (out.isEmpty())
            return QStringLiteral("render needs --out");
        const QImage image = m.imageWithBlur();
        if (image.isNull() || !image.save(out))
            return QStringLiteral("the picture could not be written to %1").arg(out);
        return {};
    }
    if (verb == QLatin1String("dump") && words.size() == 1) {
        for (const QString& l : dump(m))
            print(l);
        return {};
    }
    return QStringLiteral("unknown step \"%1\"").arg(line);
}

} // namespace

int annotateLegacy(const Args& args) {
    if (args.positional.size() != 1 || !args.has(QStringLiteral("image")) ||
        !args.has(QStringLiteral("script")))
        return fail(QStringLiteral("usage: annotate legacy --image I --script F [--out O]"));
    if (!onlyOptions(args,
                     {QStringLiteral("image"), QStringLiteral("script"), QStringLiteral("out")}))
        return 1;
    QImageReader reader(args.value(QStringLiteral("image")));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("the picture \"%1\" cannot be read: %2")
                        .arg(reader.fileName(), reader.errorString()));
    QFile script(args.value(QStringLiteral("script")));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("the script \"%1\" cannot be opened: %2")
                        .arg(script.fileName(), script.errorString()));
    LegacyAnnotationViewModel model({});
    model.initWithImageRep(image, reader.fileName());
    model.finishLoading();
    const QStringList lines = QString::fromUtf8(script.readAll()).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (const QString error = runStep(model, line, args.value(QStringLiteral("out")));
            !error.isEmpty())
            return fail(
                QStringLiteral("%1 line %2: %3").arg(script.fileName()).arg(n + 1).arg(error));
        QCoreApplication::processEvents();
    }
    return 0;
}

} // namespace sv::tool
