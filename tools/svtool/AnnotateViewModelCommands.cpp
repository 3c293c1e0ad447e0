// svtool annotate vm: the editor window's view model without a window.
//
//   annotate vm --scene S --script F [--window WxH] [--scale s] [--out U.png]
//
// The editor appears with the window's content size (1400 x 900 unless given) and the first
// zoom is chosen; then each line of the script runs:
//   tool NAME                               a tool-bar button
//   press|move|release x,y [shift] [ctrl] [alt]
//   cancel                                  the pointer gesture ends without a release
//   drag x,y x,y [mods]                     press, one motion to the end, release there
//   click x,y [mods]                        press and release at one place
//   zoom z                                  a user zoom (bounded, option custom)
//   upload                                  the rendering to --out; the upload starts
//   toolbar                                 the tool bar's entries
//   dump                                    the tool, the zoom, the items, undo and redo
//   sections                                the inspector's rows for the tool ("arrow: A,B,…")
//   rows                                    the inspector's rows with their controls and values
//   set "CAPTION" VALUE                     an inspector control takes a value (a number, on or
//                                           off, a choice, a colour string, a field's text)
//   push "CAPTION"                          an inspector button
//   key K…                                  each key (ctrl+4, Escape, ctrl+shift+z) as the
//                                           window's shortcut runs it; prints K=tool for each
//   type TEXT                               typed into the text being edited
//   help TOOL                               the tool button's help text
//   zoom-label                              the zoom and the zoom menu's item
//   snapping                                the zoom bar's snapping switch
//   clipboard-set-image F                   the clipboard holds F's picture (by its type)
//   clipboard-set-uri URI                   the clipboard holds URI as text/uri-list
//   clipboard-image F                       writes the clipboard's image/png to F
//   context-menu x,y "ITEM" [FILE]          the canvas menu's item ("Insert Image…", "Paste
//                                           Image"); FILE is what the file panel answers
//   paste-image                             the image section's "Paste from Clipboard"
//   press "LABEL"                           a button of the crop panel ("Crop Image", "Reset"),
//                                           the backdrop's "Remove Custom Wallpaper" or an
//                                           inspector button
//   tile NAME                               a backdrop tile: none, a backdrop's name, add
//   panels                                  the backdrop and the crop panel's state in one line
//   layers                                  the layers' titles, frontmost first
//   layers delete-all                       the layers panel's "Delete all annotations"
//   layer N eye|forward|backward|delete|select
//                                           the N-th row from the top (1 is the frontmost)
//   wallpaper-import F                      the add tile, the file panel answering F
//   crop-mode free|aspect|size              the crop panel's constraint
//   crop-size W H                           the Width and Height fields
//   crop-ratio ID                           the Ratio menu's preset ("1:1", "orig", …)
// and the automatic redaction's steps (AnnotateRedactSteps.h).
// Without a dump line the state is dumped at the end.
#include "AnnotateCommands.h"
#include "AnnotateRedactSteps.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/editor/InspectorModel.h"
#include "annotation/editor/InspectorPanels.h"
#include "annotation/editor/PanelTexts.h"
#include "annotation/editor/SceneFile.h"
#include "platform/Clipboard.h"
#include "platform/FilePanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QTextStream>

namespace sv::tool {
namespace {

QString num4(double v) {
    QString s = QString::number(v, 'f', 4);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QStringList dumpLines(const AnnotationViewModel& vm) {
    const EditorState& e = vm.editor();
    QStringList out{QStringLiteral("tool=%1 zoom=%2 option=%3")
                        .arg(vm.toolName(), num4(vm.zoom()), vm.zoomOptionName())};
    for (const ShapeAnnotation& a : e.annotations) {
        QString line = QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(rawValue(a.shape), num2(a.origin.x()), num2(a.origin.y()),
                                num2(a.size.width()), num2(a.size.height()));
        if (a.shape == Tool::enumeration)
            line += QStringLiteral(" number=%1").arg(a.enumerationNumber);
        if (a.penPoints)
            line += QStringLiteral(" points=%1").arg(a.penPoints->size());
        if (e.selectedAnnotationID == a.id)
            line += QStringLiteral(" selected");
        if (a.shape == Tool::text)
            line += QStringLiteral(" text=\"%1\"").arg(a.textContent);
        out << line;
    }
    QString last = QStringLiteral("drawing=%1 guides=%2 undo=%3 redo=%4")
                       .arg(e.currentDrawing ? QStringLiteral("yes") : QStringLiteral("no"))
                       .arg(e.activeCanvasGuides.size())
                       .arg(e.undoStack.size())
                       .arg(e.redoStack.size());
    if (e.editingTextAnnotationID)
        last += QStringLiteral(" editing=yes");
    out << last;
    return out;
}

QStringList toolbarLines(const AnnotationViewModel& vm) {
    QStringList out;
    for (const AnnotationViewModel::ToolbarEntry& entry : vm.toolbar()) {
        if (entry.kind == AnnotationViewModel::ToolbarEntry::Kind::divider) {
            out << QStringLiteral("divider");
            continue;
        }
        out << QStringLiteral("%1 %2 %3%4 \"%5\"")
                   .arg(rawValue(entry.tool), entry.symbol,
                        entry.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                        entry.selected ? QStringLiteral(" selected") : QString(), entry.help);
    }
    out << QStringLiteral("Upload %1")
               .arg(vm.uploadEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    return out;
}

QString kindName(InspectorControl::Kind kind) {
    switch (kind) {
    case InspectorControl::Kind::slider:
        return QStringLiteral("slider");
    case InspectorControl::Kind::well:
        return QStringLiteral("well");
    case InspectorControl::Kind::toggle:
        return QStringLiteral("toggle");
    case InspectorControl::Kind::segments:
        return QStringLiteral("segments");
    case InspectorControl::Kind::menu:
        return QStringLiteral("menu");
    case InspectorControl::Kind::field:
        return QStringLiteral("field");
    case InspectorControl::Kind::stepper:
        return QStringLiteral("stepper");
    case InspectorControl::Kind::button:
        return QStringLiteral("button");
    }
    return {};
}

QString sectionsLine(const AnnotationViewModel& vm, const InspectorModel& inspector) {
    const QString tool = vm.toolName().toLower() + u':';
    return inspector.rowNames().isEmpty() ? tool : tool + u' ' + inspector.rowNames().join(u',');
}

// One line a row, then one indented line a control.
QStringList rowLines(const InspectorModel& inspector) {
    QStringList out;
    for (const InspectorRow& row : inspector.rows()) {
        out << (row.header ? QStringLiteral("# ") + row.name : row.name);
        for (const InspectorControl& c : row.controls) {
            QString line = QStringLiteral("  %1 %2").arg(kindName(c.kind), c.name);
            if (c.kind == InspectorControl::Kind::slider ||
                c.kind == InspectorControl::Kind::stepper)
                line += QStringLiteral(" %1...%2 step %3")
                            .arg(num4(c.minimum), num4(c.maximum), num4(c.step));
            if (c.value.isValid()) {
                const QString v = c.value.typeId() == QMetaType::Double ? num4(c.value.toDouble())
                                                                        : c.value.toString();
                line += QStringLiteral(" = \"%1\"").arg(v);
            }
            if (!c.valueText.isEmpty())
                line += QStringLiteral(" (%1)").arg(c.valueText);
            if (!c.symbol.isEmpty())
                line += QStringLiteral(" shows %1").arg(c.symbol);
            if (!c.enabled)
                line += QStringLiteral(" disabled");
            if (!c.visible)
                line += QStringLiteral(" hidden");
            if (!c.help.isEmpty())
                line += QStringLiteral(" help \"%1\"").arg(c.help);
            out << line;
        }
    }
    return out;
}

// The words of a line, a double-quoted word kept whole (without its quotes).
QStringList quotedWords(const QString& line) {
    QStringList out;
    QString word;
    bool quoted = false;
    bool any = false;
    for (const QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any || !word.isEmpty())
                out << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        out << word;
    return out;
}

// A comment is a "#" at the start of the line or a "# " after a space; a colour string such as
// "#FF0000" is no comment.
QString withoutComment(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != u'#')
            continue;
        const bool starts = line.left(i).trimmed().isEmpty() || line.at(i - 1) == u' ';
        const bool spaced = i + 1 == line.size() || line.at(i + 1) == u' ';
        if (line.left(i).trimmed().isEmpty() || (starts && spaced))
            return line.left(i);
    }
    return line;
}

// "x,y" then the keys; an error text, or empty.
QString pointAndKeys(const QStringList& words, qsizetype from, int points, QList<QPointF>& at,
                     GestureModifiers& keys) {
    if (words.size() < from + points)
        return QStringLiteral("needs %1 point(s) x,y").arg(points);
    for (int i = 0; i < points; ++i) {
        const auto p = pointArg(words.at(from + i));
        if (!p)
            return QStringLiteral("\"%1\" is no point x,y").arg(words.at(from + i));
        at << *p;
    }
    for (qsizetype i = from + points; i < words.size(); ++i) {
        const QString& k = words.at(i);
        if (k == QLatin1String("shift"))
            keys.shift = true;
        else if (k == QLatin1String("ctrl"))
            keys.ctrl = true;
        else if (k == QLatin1String("alt"))
            keys.alt = true;
        else
            return QStringLiteral("unknown key \"%1\"").arg(k);
    }
    return {};
}

QString cropLockText(const CropLock& lock) {
    switch (lock.kind) {
    case CropLock::Kind::none:
        return QStringLiteral("none");
    case CropLock::Kind::size:
        return QStringLiteral("size %1x%2").arg(num4(lock.width), num4(lock.height));
    case CropLock::Kind::aspect:
        return QStringLiteral("aspect %1").arg(num4(lock.ratio));
    }
    return {};
}

QString panelsLine(const AnnotationViewModel& vm, const BackdropSectionModel& backdrop,
                   const CropPanelModel& crop) {
    const EditorState& e = vm.editor();
    const QRectF& r = e.cropRect;
    return QStringLiteral("background=%1 padding=%2 radius=%3 inner=%4 wallpaper=%5 "
                          "cropRect=%6,%7,%8,%9 lock=%10 mode=%11 fields=%12x%13 reset=%14")
        .arg(backdrop.selected(), num4(e.backgroundPadding), num4(e.backgroundCornerRadius),
             num4(e.backgroundInnerCornerRadius),
             backdrop.customWallpaperShown() ? QStringLiteral("shown") : QStringLiteral("none"),
             num4(r.x()), num4(r.y()), num4(r.width()), num4(r.height()))
        .arg(cropLockText(e.cropLock), crop.mode(), num4(e.cropSizeWidth), num4(e.cropSizeHeight),
             crop.resetShown() ? QStringLiteral("shown") : QStringLiteral("absent"));
}

} // namespace

int annotateViewModel(const Args& args) {
    if (!onlyOptions(args, {"scene", "script", "window", "scale", "out"}))
        return 1;
    bool ok = args.positional.size() == 1 && args.has(QStringLiteral("scene")) &&
              args.has(QStringLiteral("script"));
    const auto scale = backingScaleArg(args, ok);
    QSizeF window(1400, 900);
    if (args.has(QStringLiteral("window"))) {
        const auto s = sizeArg(args.value(QStringLiteral("window")));
        ok = ok && s && s->width() > 0 && s->height() > 0;
        if (s)
            window = *s;
    }
    if (!ok)
        return fail(QStringLiteral("usage: annotate vm --scene S --script F [--window WxH] "
                                   "[--scale s] [--out U.png]"));
    QFile script(args.value(QStringLiteral("script")));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("the script \"%1\" cannot be opened: %2")
                        .arg(script.fileName(), script.errorString()));
    auto editor = loadScene(args.value(QStringLiteral("scene")));
    if (!editor)
        return fail(editor.error().message);
    const QString out = args.value(QStringLiteral("out"));
    QString uploadError;
    AnnotationViewModel vm(
        std::move(editor).value(),
        [&out, &uploadError](const QImage& rendered, std::function<void(bool)> done) {
            if (out.isEmpty()) {
                uploadError = QStringLiteral("upload needs --out");
                done(false);
                return;
            }
            QImageWriter writer(out);
            if (!writer.write(rendered)) {
                uploadError = QStringLiteral("cannot write %1: %2").arg(out, writer.errorString());
                done(false);
                return;
            }
            done(true);
        });
    bool closed = false;
    QObject::connect(&vm, &AnnotationViewModel::closeRequested, [&closed] { closed = true; });
    InspectorModel inspector(&vm);
    BackdropSectionModel backdrop(&vm, {});
    CropPanelModel crop(&vm);
    LayersModel layers(&vm);
    RedactionSteps redaction(vm);
    vm.appear(window);
    QCoreApplication::processEvents(); // the first zoom comes a turn later

    QTextStream stdoutStream(stdout);
    const auto print = [&stdoutStream](const QStringList& lines) {
        for (const QString& line : lines)
            stdoutStream << line << '\n';
        stdoutStream.flush();
    };
    bool dumped = false;
    const QStringList lines = QString::fromUtf8(script.readAll()).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = withoutComment(lines.at(n)).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const QString& verb = words.first();
        QList<QPointF> at;
        GestureModifiers keys;
        QString error;
        if (verb == QLatin1String("press") && words.size() >= 2 && words.at(1).startsWith(u'"')) {
            const QStringList quoted = quotedWords(line);
            const QString label = quoted.value(1);
            if (quoted.size() != 2)
                error = QStringLiteral("press needs a button's label");
            else if (label == QString::fromUtf8(paneltexts::cropImage) &&
                     vm.editor().selectedTool == Tool::crop)
                crop.cropImage();
            else if (label == QString::fromUtf8(paneltexts::reset) &&
                     vm.editor().selectedTool == Tool::crop)
                crop.resetShown() ? crop.reset()
                                  : void(error = QStringLiteral("no \"Reset\" is shown"));
            else if (label == QString::fromUtf8(paneltexts::removeCustomWallpaper) &&
                     vm.editor().selectedTool == Tool::background &&
                     backdrop.customWallpaperShown())
                backdrop.removeCustomWallpaper();
            else
                error = inspector.press(label);
        } else if (verb == QLatin1String("tile")) {
            if (words.size() != 2 || vm.editor().selectedTool != Tool::background)
                error = QStringLiteral("tile needs a tile's name and the background tool");
            else if (words.at(1) == QLatin1String("add"))
                error = QStringLiteral("tile add: use wallpaper-import F");
            else if (!backdrop.chooseTile(words.at(1)))
                error = QStringLiteral("no tile \"%1\" is shown").arg(words.at(1));
        } else if (verb == QLatin1String("panels")) {
            print({panelsLine(vm, backdrop, crop)});
        } else if (verb == QLatin1String("layers")) {
            if (words.size() == 2 && words.at(1) == QLatin1String("delete-all"))
                layers.removeAll();
            else if (words.size() != 1)
                error = QStringLiteral("layers takes nothing or delete-all");
            else
                print({layers.titles().join(u',')});
        } else if (verb == QLatin1String("layer")) {
            bool number = words.size() == 3;
            const int row = number ? words.at(1).toInt(&number) - 1 : -1;
            const QString act = words.value(2);
            if (!number || row < 0 || row >= layers.rowCount())
                error = QStringLiteral("layer needs a row from 1 to %1 and an action")
                            .arg(layers.rowCount());
            else if (act == QLatin1String("eye"))
                layers.toggleHidden(row);
            else if (act == QLatin1String("forward"))
                layers.data(layers.index(row), LayersModel::ForwardEnabledRole).toBool()
                    ? layers.bringForward(row)
                    : void(error = QStringLiteral("\"Bring forward\" is disabled"));
            else if (act == QLatin1String("backward"))
                layers.data(layers.index(row), LayersModel::BackwardEnabledRole).toBool()
                    ? layers.sendBackward(row)
                    : void(error = QStringLiteral("\"Send backward\" is disabled"));
            else if (act == QLatin1String("delete"))
                layers.remove(row);
            else if (act == QLatin1String("select"))
                layers.select(row);
            else
                error = QStringLiteral("layer actions: eye, forward, backward, delete, select");
        } else if (verb == QLatin1String("wallpaper-import")) {
            if (words.size() != 2 || vm.editor().selectedTool != Tool::background) {
                error = QStringLiteral("wallpaper-import needs a file and the background tool");
            } else {
                BackdropSectionModel adding(&vm, std::make_shared<FixedFilePanel>(words.at(1)));
                adding.addWallpaper();
                QCoreApplication::processEvents(); // the selection comes a turn later
            }
        } else if (verb == QLatin1String("crop-mode")) {
            if (words.size() != 2 || vm.editor().selectedTool != Tool::crop ||
                !crop.setMode(words.at(1)))
                error = QStringLiteral("crop-mode needs free, aspect or size and the crop tool");
        } else if (verb == QLatin1String("crop-size")) {
            const std::optional<double> w = CropPanelModel::readNumber(words.value(1));
            const std::optional<double> h = CropPanelModel::readNumber(words.value(2));
            if (words.size() != 3 || !w || !h || vm.editor().selectedTool != Tool::crop)
                error = QStringLiteral("crop-size needs a width, a height and the crop tool");
            else
                crop.setSize(*w, *h);
        } else if (verb == QLatin1String("crop-ratio")) {
            if (words.size() != 2 || vm.editor().selectedTool != Tool::crop ||
                !crop.setPreset(words.at(1)))
                error = QStringLiteral("crop-ratio needs a preset's id and the crop tool");
        } else if (verb == QLatin1String("tool")) {
            if (words.size() != 2 || !fromRawValue<Tool>(words.at(1)))
                error = QStringLiteral("tool needs a tool's name");
            else
                vm.chooseTool(words.at(1));
        } else if (verb == QLatin1String("press") || verb == QLatin1String("move") ||
                   verb == QLatin1String("release")) {
            error = pointAndKeys(words, 1, 1, at, keys);
            if (error.isEmpty()) {
                if (verb == QLatin1String("press"))
                    vm.press(at.first(), keys);
                else if (verb == QLatin1String("move"))
                    vm.move(at.first(), keys);
                else
                    vm.release(at.first(), keys);
            }
        } else if (verb == QLatin1String("cancel")) {
            vm.cancel();
        } else if (verb == QLatin1String("drag")) {
            error = pointAndKeys(words, 1, 2, at, keys);
            if (error.isEmpty()) {
                vm.press(at.at(0), keys);
                vm.move(at.at(1), keys);
                vm.release(at.at(1), keys);
            }
        } else if (verb == QLatin1String("click")) {
            error = pointAndKeys(words, 1, 1, at, keys);
            if (error.isEmpty()) {
                vm.press(at.first(), keys);
                vm.release(at.first(), keys);
            }
        } else if (verb == QLatin1String("zoom")) {
            bool number = words.size() == 2;
            const double z = number ? words.at(1).toDouble(&number) : 0;
            if (!number)
                error = QStringLiteral("zoom needs a number");
            else
                vm.setZoom(z);
        } else if (verb == QLatin1String("upload")) {
            vm.upload();
            QCoreApplication::processEvents();
            if (!uploadError.isEmpty())
                error = uploadError;
            else
                print({closed ? QStringLiteral("uploaded, window closes")
                              : QStringLiteral("not uploaded")});
        } else if (verb == QLatin1String("toolbar")) {
            print(toolbarLines(vm));
        } else if (verb == QLatin1String("sections")) {
            print({sectionsLine(vm, inspector)});
        } else if (verb == QLatin1String("rows")) {
            print(rowLines(inspector));
        } else if (verb == QLatin1String("set")) {
            const QStringList quoted = quotedWords(line);
            if (quoted.size() != 3)
                error = QStringLiteral("set needs a control's caption and a value");
            else
                error = inspector.set(quoted.at(1), quoted.at(2));
        } else if (verb == QLatin1String("push")) {
            const QStringList quoted = quotedWords(line);
            if (quoted.size() != 2)
                error = QStringLiteral("push needs a button's caption");
            else
                error = inspector.press(quoted.at(1));
        } else if (verb == QLatin1String("key")) {
            QStringList shown;
            for (qsizetype i = 1; i < words.size() && error.isEmpty(); ++i) {
                const QKeySequence keys(words.at(i), QKeySequence::PortableText);
                if (keys.isEmpty() || !vm.runShortcut(keys))
                    error = QStringLiteral("no command has the key \"%1\"").arg(words.at(i));
                else
                    shown << keys.toString(QKeySequence::PortableText) + u'=' + vm.toolName();
            }
            if (words.size() < 2)
                error = QStringLiteral("key needs a key");
            if (error.isEmpty())
                print({shown.join(u' ')});
        } else if (verb == QLatin1String("type")) {
            EditorState& e = vm.editor();
            const ShapeAnnotation* item =
                e.editingTextAnnotationID ? e.annotation(*e.editingTextAnnotationID) : nullptr;
            if (!item)
                error = QStringLiteral("no text is being edited");
            else
                vm.editText(item->id, item->textContent + line.section(u' ', 1));
        } else if (verb == QLatin1String("help")) {
            std::optional<Tool> tool;
            if (words.size() == 2)
                for (Tool t : allCases<Tool>())
                    if (rawValue(t).compare(words.at(1), Qt::CaseInsensitive) == 0)
                        tool = t;
            if (!tool)
                error = QStringLiteral("help needs a tool's name");
            else
                print({QStringLiteral("help(%1)=%2")
                           .arg(words.at(1), editortexts::toolHelpText(*tool))});
        } else if (verb == QLatin1String("zoom-label")) {
            print({QStringLiteral("zoom=%1 label=%2").arg(num4(vm.zoom()), vm.zoomLabel())});
        } else if (verb == QLatin1String("snapping")) {
            vm.toggleSnapping();
        } else if (verb == QLatin1String("clipboard-set-image")) {
            QFile picture(words.value(1));
            if (words.size() != 2 || !picture.open(QIODevice::ReadOnly))
                error = QStringLiteral("clipboard-set-image needs a readable file");
            else
                Clipboard::shared()->setContents(
                    {{QMimeDatabase().mimeTypeForFile(picture.fileName()).name(),
                      picture.readAll()}});
        } else if (verb == QLatin1String("clipboard-set-uri")) {
            if (words.size() != 2)
                error = QStringLiteral("clipboard-set-uri needs a URI");
            else
                Clipboard::shared()->setContents(
                    {{QStringLiteral("text/uri-list"), words.at(1).toUtf8() + "\r\n"}});
        } else if (verb == QLatin1String("clipboard-image")) {
            const QByteArray png = Clipboard::shared()->data(QStringLiteral("image/png"));
            QFile to(words.value(1));
            if (words.size() != 2)
                error = QStringLiteral("clipboard-image needs a file");
            else if (png.isEmpty())
                error = QStringLiteral("the clipboard holds no image/png");
            else if (!to.open(QIODevice::WriteOnly) || to.write(png) != png.size())
                error = QStringLiteral("cannot write %1: %2").arg(to.fileName(), to.errorString());
        } else if (verb == QLatin1String("context-menu")) {
            error = pointAndKeys(words.mid(0, 2), 1, 1, at, keys);
            // The item's name in double quotes, then the file the panel answers.
            const qsizetype open = line.indexOf(u'"');
            const qsizetype close = open < 0 ? -1 : line.indexOf(u'"', open + 1);
            const QString item = close < 0 ? QString() : line.mid(open + 1, close - open - 1);
            const QString file = close < 0 ? QString() : line.mid(close + 1).trimmed();
            bool onItem = false;
            if (error.isEmpty())
                for (const auto& view : vm.itemViews())
                    onItem = onItem || view->hitShape().contains(at.first());
            if (!error.isEmpty()) {
            } else if (onItem) {
                error = QStringLiteral("the canvas menu shows on empty canvas only");
            } else if (item == QString::fromUtf8(editortexts::insertImage)) {
                vm.setServices(
                    {.clipboard = {}, .filePanel = std::make_shared<FixedFilePanel>(file)});
                vm.chooseImageAnnotationFile();
                QCoreApplication::processEvents(); // the insertion comes a turn later
            } else if (item == QString::fromUtf8(editortexts::pasteImage)) {
                if (vm.clipboardHasImage())
                    vm.pasteImageAnnotationFromPasteboard();
                else
                    print({QStringLiteral("Paste Image disabled")});
            } else {
                error = QStringLiteral("the canvas menu has no item \"%1\"").arg(item);
            }
        } else if (verb == QLatin1String("paste-image")) {
            vm.pasteImageAnnotationFromPasteboard();
        } else if (verb == QLatin1String("dump")) {
            print(dumpLines(vm));
            dumped = true;
        } else if (redaction.handles(verb)) {
            error = redaction.run(words, quotedWords(line), print);
        } else {
            error = QStringLiteral("unknown step \"%1\"").arg(verb);
        }
        if (!error.isEmpty())
            return fail(
                QStringLiteral("%1 line %2: %3").arg(script.fileName()).arg(n + 1).arg(error));
        QCoreApplication::processEvents();
    }
    if (!dumped)
        print(dumpLines(vm));
    return 0;
}

} // namespace sv::tool
