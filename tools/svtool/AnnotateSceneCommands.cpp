// svtool annotate undo | crop: replays editing steps on a scene file and prints the result.
//
//   annotate undo --scene S --script F [--out SCENE] [--sources]
//   annotate crop --scene S --rect x,y,w,h [--then reset] [--out SCENE]
//
// A script holds one step per line ("#" starts a comment):
//   add TOOL x,y,w,h     a new item drawn with the editor's defaults (recorded, then selected)
//   select N | none      selects the N-th item (from 0)
//   move-begin           starts a drag of the selected item
//   move dx,dy           drags it further (the item view writes each change into the item)
//   move-end             ends the drag: its earlier value is recorded when it changed
//   delete               deletes the selected item (recorded)
//   undo | redo          Ctrl+Z and Shift+Ctrl+Z
//   crop x,y,w,h         sets the crop rectangle and applies it
//   reset                the crop panel's Reset (recorded, then the input image again)
//   text-begin           starts editing the selected text item
//   text STRING          types into it (the rest of the line)
//   text-end             ends the editing
// After every step the event loop turns once, as it would between two user actions. --sources
// prints the size of each effect item's source after the script.
#include "AnnotateCommands.h"
#include "annotation/editor/SceneFile.h"

#include <QCoreApplication>
#include <QFile>

namespace sv::tool {
namespace {

QStringList describeItems(const EditorState& e) {
    QStringList lines;
    for (qsizetype i = 0; i < e.annotations.size(); ++i) {
        const ShapeAnnotation& a = e.annotations.at(i);
        QString line = QStringLiteral("%1 %2 origin=%3,%4 size=%5x%6")
                           .arg(i)
                           .arg(rawValue(a.shape), num(a.origin.x()), num(a.origin.y()),
                                num(a.size.width()), num(a.size.height()));
        if (a.loupeSource)
            line += QStringLiteral(" loupeSource=%1,%2")
                        .arg(num(a.loupeSource->x()), num(a.loupeSource->y()));
        if (a.penPoints && !a.penPoints->isEmpty())
            line += QStringLiteral(" points=%1 first=%2,%3")
                        .arg(a.penPoints->size())
                        .arg(num(a.penPoints->first().x()), num(a.penPoints->first().y()));
        if (a.shape == Tool::text)
            line += QStringLiteral(" text=\"%1\"").arg(a.textContent);
        if (e.selectedAnnotationID == a.id)
            line += QStringLiteral(" selected");
        lines << line;
    }
    return lines;
}

QString canvasLine(const EditorState& e) {
    const QRectF& r = e.cropRect;
    return QStringLiteral("size=%1x%2 image=%3x%4 cropRect=%5,%6,%7,%8")
        .arg(num(e.originalImageSize.width()), num(e.originalImageSize.height()))
        .arg(e.nsImage.width())
        .arg(e.nsImage.height())
        .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

// A drag in progress: the item view's own copy of its item.
struct Drag {
    ShapeAnnotation before;
    ShapeAnnotation current;
};

ShapeAnnotation newItem(const EditorState& e, Tool tool, const QRectF& frame) {
    ShapeAnnotation a{.shape = tool, .origin = frame.topLeft(), .size = frame.size()};
    a.lineWidth = e.defaultLineWidth;
    a.borderColor = tool == Tool::marker ? e.defaultMarkerColor : e.defaultBorderColor;
    a.fillEnabled = e.defaultFillEnabled;
    a.fillColor = tool == Tool::enumeration ? e.defaultEnumerationFillColor : e.defaultFillColor;
    a.pixelation = e.defaultPixelation;
    a.magnification = e.defaultMagnification;
    a.shadow = e.defaultShadow;
    a.hasBorder = e.defaultHasBorder;
    a.tailArrowhead = e.defaultTailArrowhead;
    a.tipArrowhead = e.defaultTipArrowhead;
    if (tool == Tool::pen || tool == Tool::marker)
        a.penPoints = QList<QPointF>{frame.topLeft(), frame.bottomRight()};
    return a;
}

// Runs one step; an error text for a line that is not a step.
QString runStep(EditorState& e, const QString& line, std::optional<Drag>& drag) {
    const QString verb = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1).trimmed();
    const auto selected = [&]() -> ShapeAnnotation* {
        return e.selectedAnnotationID ? e.annotation(*e.selectedAnnotationID) : nullptr;
    };
    if (verb == QLatin1String("add")) {
        const std::optional<Tool> tool = fromRawValue<Tool>(rest.section(u' ', 0, 0));
        const auto r = numbers(rest.section(u' ', 1), 4);
        if (!tool || !r)
            return QStringLiteral("add needs a tool and x,y,w,h");
        e.pushUndoSnapshot();
        const ShapeAnnotation a = newItem(e, *tool, QRectF((*r)[0], (*r)[1], (*r)[2], (*r)[3]));
        e.annotations << a;
        e.selectedAnnotationID = a.id;
    } else if (verb == QLatin1String("select")) {
        bool ok = false;
        const int index = rest.toInt(&ok);
        if (rest == QLatin1String("none"))
            e.selectedAnnotationID.reset();
        else if (ok && index >= 0 && index < e.annotations.size())
            e.selectedAnnotationID = e.annotations.at(index).id;
        else
            return QStringLiteral("select needs an item number or none");
    } else if (verb == QLatin1String("move-begin")) {
        ShapeAnnotation* a = selected();
        if (!a)
            return QStringLiteral("move-begin needs a selected item");
        drag = Drag{*a, *a};
    } else if (verb == QLatin1String("move")) {
        const auto d = numbers(rest, 2);
        if (!drag || !d)
            return QStringLiteral("move needs a drag (move-begin) and dx,dy");
        drag->current = translated(drag->current, QPointF((*d)[0], (*d)[1]));
        if (ShapeAnnotation* a = e.annotation(drag->current.id))
            *a = drag->current;
    } else if (verb == QLatin1String("move-end")) {
        if (!drag)
            return QStringLiteral("move-end needs a drag (move-begin)");
        if (!(drag->current == drag->before))
            e.pushReplaceAnnotationUndo(drag->before);
        drag.reset();
    } else if (verb == QLatin1String("delete")) {
        ShapeAnnotation* a = selected();
        if (!a)
            return QStringLiteral("delete needs a selected item");
        const QUuid id = a->id;
        e.pushUndoSnapshot();
        e.annotations.removeAt(e.indexOfAnnotation(id));
        e.selectedAnnotationID.reset();
    } else if (verb == QLatin1String("undo")) {
        e.runUnlessEditingText([&e] { e.undo(); });
    } else if (verb == QLatin1String("redo")) {
        e.runUnlessEditingText([&e] { e.redo(); });
    } else if (verb == QLatin1String("crop")) {
        const auto r = numbers(rest, 4);
        if (!r)
            return QStringLiteral("crop needs x,y,w,h");
        e.cropRect = QRectF((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
        e.applyCrop();
    } else if (verb == QLatin1String("reset")) {
        e.pushUndoSnapshot();
        e.reloadOriginalImage();
    } else if (verb == QLatin1String("text-begin")) {
        ShapeAnnotation* a = selected();
        if (!a || a->shape != Tool::text)
            return QStringLiteral("text-begin needs a selected text item");
        e.setEditingTextAnnotationID(a->id);
    } else if (verb == QLatin1String("text")) {
        ShapeAnnotation* a =
            e.editingTextAnnotationID ? e.annotation(*e.editingTextAnnotationID) : nullptr;
        if (!a)
            return QStringLiteral("text needs an item in editing (text-begin)");
        a->textContent = rest;
    } else if (verb == QLatin1String("text-end")) {
        e.setEditingTextAnnotationID(std::nullopt);
    } else {
        return QStringLiteral("unknown step \"%1\"").arg(verb);
    }
    return {};
}

int finish(const Args& args, const EditorState& e, QStringList lines) {
    lines << describeItems(e);
    for (const QString& l : lines)
        print(l);
    if (args.has(QStringLiteral("out")))
        if (Status s = saveScene(e, args.value(QStringLiteral("out"))); !s)
            return fail(s.error().message);
    return 0;
}

} // namespace

int annotateUndo(const Args& args) {
    if (args.positional.size() != 1 || !args.has(QStringLiteral("scene")) ||
        !args.has(QStringLiteral("script")))
        return fail(
            QStringLiteral("usage: annotate undo --scene S --script F [--out SCENE] [--sources]"));
    if (!onlyOptions(args,
                     {QStringLiteral("scene"), QStringLiteral("script"), QStringLiteral("out")}))
        return 1;
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    QFile script(args.value(QStringLiteral("script")));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("the script \"%1\" cannot be opened: %2")
                        .arg(script.fileName(), script.errorString()));
    const QStringList lines = QString::fromUtf8(script.readAll()).split(u'\n');
    std::optional<Drag> drag;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (const QString error = runStep(e, line, drag); !error.isEmpty())
            return fail(
                QStringLiteral("%1 line %2: %3").arg(script.fileName()).arg(n + 1).arg(error));
        QCoreApplication::processEvents();
    }
    QStringList summary{QStringLiteral("annotations=%1 undo=%2 redo=%3")
                            .arg(e.annotations.size())
                            .arg(e.undoStack.size())
                            .arg(e.redoStack.size()),
                        canvasLine(e)};
    if (args.flag(QStringLiteral("sources")))
        summary << effectSourceLines(e);
    return finish(args, e, summary);
}

int annotateCrop(const Args& args) {
    if (args.positional.size() != 1 || !args.has(QStringLiteral("scene")) ||
        !args.has(QStringLiteral("rect")))
        return fail(QStringLiteral(
            "usage: annotate crop --scene S --rect x,y,w,h [--then reset] [--out SCENE]"));
    if (!onlyOptions(args, {QStringLiteral("scene"), QStringLiteral("rect"), QStringLiteral("then"),
                            QStringLiteral("out")}))
        return 1;
    const auto r = numbers(args.value(QStringLiteral("rect")), 4);
    if (!r)
        return fail(QStringLiteral("--rect needs x,y,w,h"));
    const QString then = args.value(QStringLiteral("then"));
    if (args.has(QStringLiteral("then")) && then != QLatin1String("reset"))
        return fail(QStringLiteral("--then takes only reset"));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    EditorState& e = **editor;
    e.selectedTool = Tool::crop;
    e.selectTool(Tool::pointer);
    e.cropRect = QRectF((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
    e.applyCrop();
    QCoreApplication::processEvents();
    if (then == QLatin1String("reset")) {
        e.pushUndoSnapshot();
        e.reloadOriginalImage();
    }
    return finish(args, e,
                  {QStringLiteral("size=%1x%2")
                       .arg(num(e.originalImageSize.width()), num(e.originalImageSize.height())),
                   QStringLiteral("image=%1x%2").arg(e.nsImage.width()).arg(e.nsImage.height()),
                   QStringLiteral("cropRect=%1,%2,%3,%4")
                       .arg(num(e.cropRect.x()), num(e.cropRect.y()), num(e.cropRect.width()),
                            num(e.cropRect.height())),
                   QStringLiteral("annotations=%1 undo=%2 redo=%3")
                       .arg(e.annotations.size())
                       .arg(e.undoStack.size())
                       .arg(e.redoStack.size())});
}

} // namespace sv::tool
