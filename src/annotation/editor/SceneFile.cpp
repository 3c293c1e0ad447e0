#include "annotation/editor/SceneFile.h"

#include "annotation/canvas/ColorString.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace sv {

namespace {

Error sceneError(const QString& message) {
    return makeError(kAppErrorDomain, 1, message);
}

// One field of ShapeAnnotation: its JSON form and back.
struct Field {
    const char* name;
    std::function<QJsonValue(const ShapeAnnotation&)> get;
    // False when the value is not of the field's kind.
    std::function<bool(ShapeAnnotation&, const QJsonValue&)> set;
};

QJsonArray pair(double a, double b) {
    return QJsonArray{a, b};
}

std::optional<std::pair<double, double>> readPair(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2 || !a.at(0).isDouble() || !a.at(1).isDouble())
        return std::nullopt;
    return std::pair(a.at(0).toDouble(), a.at(1).toDouble());
}

template <typename Get, typename Set> Field number(const char* name, Get get, Set set) {
    return {name, [get](const ShapeAnnotation& a) { return QJsonValue(get(a)); },
            [set](ShapeAnnotation& a, const QJsonValue& v) {
                if (!v.isDouble())
                    return false;
                set(a, v.toDouble());
                return true;
            }};
}

template <typename Get, typename Set> Field flag(const char* name, Get get, Set set) {
    return {name, [get](const ShapeAnnotation& a) { return QJsonValue(get(a)); },
            [set](ShapeAnnotation& a, const QJsonValue& v) {
                if (!v.isBool())
                    return false;
                set(a, v.toBool());
                return true;
            }};
}

template <typename Get, typename Set> Field text(const char* name, Get get, Set set) {
    return {name, [get](const ShapeAnnotation& a) { return QJsonValue(get(a)); },
            [set](ShapeAnnotation& a, const QJsonValue& v) {
                if (!v.isString())
                    return false;
                set(a, v.toString());
                return true;
            }};
}

template <typename Get, typename Set> Field colour(const char* name, Get get, Set set) {
    return {name,
            [get](const ShapeAnnotation& a) {
                return QJsonValue(hexStringFromColor(get(a)).value_or(QString()));
            },
            [set](ShapeAnnotation& a, const QJsonValue& v) {
                const std::optional<Rgba> c = colorFromHexString(v.toString());
                if (!v.isString() || !c)
                    return false;
                set(a, *c);
                return true;
            }};
}

template <typename E, typename Get, typename Set> Field choice(const char* name, Get get, Set set) {
    return {name, [get](const ShapeAnnotation& a) { return QJsonValue(rawValue<E>(get(a))); },
            [set](ShapeAnnotation& a, const QJsonValue& v) {
                const std::optional<E> e = fromRawValue<E>(v.toString());
                if (!v.isString() || !e)
                    return false;
                set(a, *e);
                return true;
            }};
}

#define SV_FIELD(kind, f)                                                                          \
    kind(                                                                                          \
        #f, [](const ShapeAnnotation& a) { return a.f; },                                          \
        [](ShapeAnnotation& a, auto v) { a.f = v; })
#define SV_CHOICE(E, f)                                                                            \
    choice<E>(                                                                                     \
        #f, [](const ShapeAnnotation& a) { return a.f; },                                          \
        [](ShapeAnnotation& a, E v) { a.f = v; })

const QList<Field>& fields() {
    static const QList<Field> table{
        {"id",
         [](const ShapeAnnotation& a) { return QJsonValue(a.id.toString(QUuid::WithoutBraces)); },
         [](ShapeAnnotation& a, const QJsonValue& v) {
             const QUuid id = QUuid::fromString(v.toString());
             a.id = id;
             return v.isString() && !id.isNull();
         }},
        SV_CHOICE(Tool, shape),
        {"origin",
         [](const ShapeAnnotation& a) { return QJsonValue(pair(a.origin.x(), a.origin.y())); },
         [](ShapeAnnotation& a, const QJsonValue& v) {
             const auto p = readPair(v);
             if (p)
                 a.origin = QPointF(p->first, p->second);
             return p.has_value();
         }},
        {"size",
         [](const ShapeAnnotation& a) { return QJsonValue(pair(a.size.width(), a.size.height())); },
         [](ShapeAnnotation& a, const QJsonValue& v) {
             const auto p = readPair(v);
             if (p)
                 a.size = QSizeF(p->first, p->second);
             return p.has_value();
         }},
        SV_FIELD(number, lineWidth),
        SV_FIELD(colour, borderColor),
        SV_FIELD(flag, fillEnabled),
        SV_FIELD(colour, fillColor),
        SV_FIELD(number, pixelation),
        SV_FIELD(number, magnification),
        {"loupeSource",
         [](const ShapeAnnotation& a) {
             return a.loupeSource ? QJsonValue(pair(a.loupeSource->x(), a.loupeSource->y()))
                                  : QJsonValue(QJsonValue::Null);
         },
         [](ShapeAnnotation& a, const QJsonValue& v) {
             if (v.isNull()) {
                 a.loupeSource.reset();
                 return true;
             }
             const auto p = readPair(v);
             if (p)
                 a.loupeSource = QPointF(p->first, p->second);
             return p.has_value();
         }},
        SV_FIELD(text, textContent),
        SV_FIELD(colour, textColor),
        SV_FIELD(number, textSize),
        SV_FIELD(text, fontFamily),
        SV_FIELD(flag, fontBold),
        SV_FIELD(flag, fontItalic),
        SV_FIELD(flag, fontUnderline),
        SV_CHOICE(TextAlignment, textAlignment),
        SV_CHOICE(TextVerticalAlignment, textVerticalAlignment),
        SV_FIELD(flag, textBackgroundEnabled),
        SV_FIELD(colour, textBackgroundColor),
        SV_CHOICE(ImageClipShape, highlightShape),
        // Written and read by the scene functions themselves (a file beside the scene).
        {"embeddedImageData", nullptr, nullptr},
        SV_FIELD(number, opacity),
        SV_CHOICE(ImageClipShape, imageClipShape),
        SV_FIELD(number, arrowCurveAlong),
        SV_FIELD(number, arrowCurvePerpendicular),
        SV_FIELD(text, stamp),
        {"penPoints",
         [](const ShapeAnnotation& a) {
             if (!a.penPoints)
                 return QJsonValue(QJsonValue::Null);
             QJsonArray points;
             for (const QPointF& p : *a.penPoints)
                 points.append(pair(p.x(), p.y()));
             return QJsonValue(points);
         },
         [](ShapeAnnotation& a, const QJsonValue& v) {
             if (v.isNull()) {
                 a.penPoints.reset();
                 return true;
             }
             if (!v.isArray())
                 return false;
             QList<QPointF> points;
             for (const QJsonValue& p : v.toArray()) {
                 const auto xy = readPair(p);
                 if (!xy)
                     return false;
                 points << QPointF(xy->first, xy->second);
             }
             a.penPoints = points;
             return true;
         }},
        SV_FIELD(number, shadow),
        SV_FIELD(flag, hasBorder),
        SV_FIELD(flag, showsArrowhead),
        SV_CHOICE(ArrowheadStyle, tailArrowhead),
        SV_CHOICE(ArrowheadStyle, tipArrowhead),
        SV_FIELD(flag, showsRectangleCross),
        SV_FIELD(flag, isHidden),
        SV_FIELD(flag, textFrameTracksContent),
        {"enumerationNumber",
         [](const ShapeAnnotation& a) { return QJsonValue(a.enumerationNumber); },
         [](ShapeAnnotation& a, const QJsonValue& v) {
             const double d = v.toDouble();
             if (!v.isDouble() || d != double(qint64(d)))
                 return false;
             a.enumerationNumber = qint64(d);
             return true;
         }},
    };
    return table;
}

#undef SV_FIELD
#undef SV_CHOICE

std::optional<QRectF> readRect(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        return std::nullopt;
    for (const QJsonValue& n : a)
        if (!n.isDouble())
            return std::nullopt;
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

Result<QImage> sceneImage(const QJsonValue& v, const QString& folder) {
    if (v.isUndefined() || v.isNull())
        return QImage();
    if (v.isString()) {
        const QString path = QDir(folder).filePath(v.toString());
        QImage image(path);
        if (image.isNull())
            return sceneError(QStringLiteral("the scene's image \"%1\" cannot be read").arg(path));
        return image;
    }
    const QJsonObject o = v.toObject();
    const int w = o.value(QStringLiteral("width")).toInt(-1);
    const int h = o.value(QStringLiteral("height")).toInt(-1);
    const QJsonValue fill = o.value(QStringLiteral("color"));
    const std::optional<Rgba> colour =
        fill.isString() ? colorFromHexString(fill.toString()) : std::nullopt;
    if (!v.isObject() || w <= 0 || h <= 0 || w > 20000 || h > 20000 ||
        (!fill.isUndefined() && !colour))
        return sceneError(
            QStringLiteral("\"image\" must be a file name or {\"width\": W, "
                           "\"height\": H[, \"color\": \"#RRGGBBAA\"]} (1 to 20000)"));
    if (colour) {
        QImage plain(w, h, QImage::Format_RGB32);
        plain.fill(colour->toQColor());
        return plain;
    }
    return scenePatternImage(w, h);
}

} // namespace

QImage scenePatternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) | (y >> 8) << 4) & 0xff);
    }
    return image;
}

Result<ShapeAnnotation> annotationFromJson(const QJsonObject& item, const QString& folder) {
    ShapeAnnotation a;
    for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
        const QString name = it.key();
        if (name == QLatin1String("embeddedImageData")) {
            if (it.value().isNull()) {
                a.embeddedImageData.reset();
                continue;
            }
            QFile file(QDir(folder).filePath(it.value().toString()));
            if (!it.value().isString() || !file.open(QIODevice::ReadOnly))
                return sceneError(
                    QStringLiteral("embeddedImageData \"%1\" cannot be read").arg(file.fileName()));
            a.embeddedImageData = file.readAll();
            continue;
        }
        const auto field = std::find_if(fields().cbegin(), fields().cend(), [&](const Field& f) {
            return name == QLatin1String(f.name);
        });
        if (field == fields().cend())
            return sceneError(QStringLiteral("an item has the unknown field \"%1\"").arg(name));
        if (!field->set(a, it.value()))
            return sceneError(
                QStringLiteral("the item field \"%1\" has a value of the wrong kind").arg(name));
    }
    return a;
}

QJsonObject annotationToJson(const ShapeAnnotation& item,
                             const std::function<QString(const QByteArray&)>& saveData) {
    const ShapeAnnotation fresh;
    QJsonObject out;
    for (const Field& f : fields()) {
        if (!f.get)
            continue;
        const QJsonValue v = f.get(item);
        if (QLatin1String(f.name) == QLatin1String("id") || v != f.get(fresh))
            out.insert(QLatin1String(f.name), v);
    }
    if (item.embeddedImageData)
        out.insert(QStringLiteral("embeddedImageData"), saveData(*item.embeddedImageData));
    return out;
}

Result<std::unique_ptr<EditorState>> sceneFromJson(const QJsonObject& scene, const QString& folder,
                                                   UserDefaults* defaults) {
    static const QStringList known{QStringLiteral("image"),
                                   QStringLiteral("annotations"),
                                   QStringLiteral("selectedAnnotationID"),
                                   QStringLiteral("cropRect"),
                                   QStringLiteral("selectedBackground"),
                                   QStringLiteral("backgroundPadding"),
                                   QStringLiteral("backgroundCornerRadius"),
                                   QStringLiteral("backgroundInnerCornerRadius"),
                                   QStringLiteral("highlightDim"),
                                   QStringLiteral("customBackgroundColor"),
                                   QStringLiteral("customWallpaper")};
    for (const QString& key : scene.keys())
        if (!known.contains(key))
            return sceneError(QStringLiteral("the scene has the unknown key \"%1\"").arg(key));
    Result<QImage> image = sceneImage(scene.value(QStringLiteral("image")), folder);
    if (!image)
        return image.error();
    auto editor = std::make_unique<EditorState>(*image, EditorState::UploadCallback(),
                                                QStringLiteral("scene"), false, defaults);
    const QJsonValue items = scene.value(QStringLiteral("annotations"));
    if (!items.isUndefined() && !items.isArray())
        return sceneError(QStringLiteral("\"annotations\" must be a list of items"));
    for (const QJsonValue& item : items.toArray()) {
        if (!item.isObject())
            return sceneError(QStringLiteral("every item of \"annotations\" must be an object"));
        Result<ShapeAnnotation> a = annotationFromJson(item.toObject(), folder);
        if (!a)
            return a.error();
        editor->annotations << *a;
    }
    editor->lastObservedAnnotations = editor->annotations;
    if (const QJsonValue v = scene.value(QStringLiteral("selectedAnnotationID")); v.isString()) {
        const QUuid id = QUuid::fromString(v.toString());
        if (id.isNull() || editor->indexOfAnnotation(id) < 0)
            return sceneError(QStringLiteral("\"selectedAnnotationID\" names no item"));
        editor->selectedAnnotationID = id;
    }
    if (const QJsonValue v = scene.value(QStringLiteral("cropRect")); !v.isUndefined()) {
        const std::optional<QRectF> r = readRect(v);
        if (!r)
            return sceneError(QStringLiteral("\"cropRect\" must be [x, y, width, height]"));
        editor->cropRect = *r;
    }
    if (const QJsonValue v = scene.value(QStringLiteral("selectedBackground")); !v.isUndefined()) {
        const std::optional<GradientType> b = fromRawValue<GradientType>(v.toString());
        if (!v.isNull() && !b)
            return sceneError(QStringLiteral("\"selectedBackground\" names no backdrop"));
        editor->setSelectedBackground(b);
        editor->selectedBackground = b;
    }
    const auto readNumber = [&](const char* key, double& into) -> Status {
        const QJsonValue v = scene.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isDouble())
            return sceneError(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        into = v.toDouble();
        return {};
    };
    double dim = editor->highlightDim();
    for (const auto& [key, into] :
         {std::pair{"backgroundPadding", &editor->backgroundPadding},
          std::pair{"backgroundCornerRadius", &editor->backgroundCornerRadius},
          std::pair{"backgroundInnerCornerRadius", &editor->backgroundInnerCornerRadius},
          std::pair{"highlightDim", &dim}})
        if (Status s = readNumber(key, *into); !s)
            return s.error();
    if (scene.contains(QStringLiteral("highlightDim")))
        editor->setHighlightDim(dim);
    if (const QJsonValue v = scene.value(QStringLiteral("customBackgroundColor"));
        !v.isUndefined()) {
        if (!v.isString())
            return sceneError(QStringLiteral("\"customBackgroundColor\" must be a colour string"));
        editor->defaults().setString(SettingsKeys::customBackgroundColor, v.toString());
        if (const std::optional<Rgba> c = colorFromHexString(v.toString()))
            editor->customBackgroundColor = *c;
    }
    if (const QJsonValue v = scene.value(QStringLiteral("customWallpaper")); !v.isUndefined()) {
        if (!v.isString())
            return sceneError(QStringLiteral("\"customWallpaper\" must be a file name"));
        editor->defaults().setString(SettingsKeys::customWallpaperURL,
                                     v.toString().isEmpty() ? QString()
                                                            : QDir(folder).filePath(v.toString()));
    }
    return editor;
}

Result<std::unique_ptr<EditorState>> loadScene(const QString& path, UserDefaults* defaults) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sceneError(
            QStringLiteral("the scene \"%1\" cannot be opened: %2").arg(path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject())
        return sceneError(QStringLiteral("the scene \"%1\" is not a JSON object (%2)")
                              .arg(path, parseError.errorString()));
    return sceneFromJson(doc.object(), QFileInfo(path).absolutePath(), defaults);
}

Status saveScene(const EditorState& editor, const QString& path) {
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString base = info.completeBaseName();
    QJsonObject scene;
    if (!editor.nsImage.isNull()) {
        const QString name = base + QStringLiteral(".png");
        if (!editor.nsImage.save(folder.filePath(name), "PNG"))
            return sceneError(
                QStringLiteral("the scene's image cannot be written beside \"%1\"").arg(path));
        scene.insert(QStringLiteral("image"), name);
    }
    int dataFiles = 0;
    bool dataFailed = false;
    const auto saveData = [&](const QByteArray& bytes) {
        const QString name = QStringLiteral("%1-data-%2.bin").arg(base).arg(++dataFiles);
        QSaveFile out(folder.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            dataFailed = true;
        return name;
    };
    QJsonArray items;
    for (const ShapeAnnotation& a : editor.annotations)
        items.append(annotationToJson(a, saveData));
    if (dataFailed)
        return sceneError(
            QStringLiteral("embedded data cannot be written beside \"%1\"").arg(path));
    scene.insert(QStringLiteral("annotations"), items);
    if (editor.selectedAnnotationID)
        scene.insert(QStringLiteral("selectedAnnotationID"),
                     editor.selectedAnnotationID->toString(QUuid::WithoutBraces));
    const QRectF& r = editor.cropRect;
    scene.insert(QStringLiteral("cropRect"), QJsonArray{r.x(), r.y(), r.width(), r.height()});
    scene.insert(QStringLiteral("selectedBackground"),
                 editor.selectedBackground ? QJsonValue(rawValue(*editor.selectedBackground))
                                           : QJsonValue(QJsonValue::Null));
    scene.insert(QStringLiteral("backgroundPadding"), editor.backgroundPadding);
    scene.insert(QStringLiteral("backgroundCornerRadius"), editor.backgroundCornerRadius);
    scene.insert(QStringLiteral("backgroundInnerCornerRadius"), editor.backgroundInnerCornerRadius);
    scene.insert(QStringLiteral("highlightDim"), editor.highlightDim());
    QSaveFile out(path);
    const QByteArray json = QJsonDocument(scene).toJson(QJsonDocument::Indented);
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit())
        return sceneError(QStringLiteral("the scene \"%1\" cannot be written").arg(path));
    return {};
}

} // namespace sv
