#pragma once

// The scene file: an editor's canvas as a JSON object, for tests and diagnostics (the application
// itself never reads or writes it).
//
//   {
//     "image": "shot.png" | {"width": 800, "height": 600},   // a file beside the scene, or a
//                                                             // generated test pattern (a plain
//                                                             // picture with "color": "#RRGGBBAA")
//     "annotations": [ {"shape": "Rectangle", "origin": [120, 60], "size": [50, 40], …} ],
//     "selectedAnnotationID": "…", "cropRect": [x, y, w, h],
//     "selectedBackground": "linearSunrise", "backgroundPadding": 50,
//     "backgroundCornerRadius": 20, "backgroundInnerCornerRadius": 0, "highlightDim": 0.6,
//     "customBackgroundColor": "#123456FF", "customWallpaper": "wall.png"
//   }
//
// Items use the field names of ShapeAnnotation: colours as colour strings, enumerations as their
// raw values, points and sizes as pairs, "penPoints" as a list of pairs, "embeddedImageData" as the
// name of a file beside the scene. Absent fields keep their initial values; unknown fields and
// values of the wrong kind are errors.

#include "annotation/editor/EditorState.h"
#include "platform/Error.h"

#include <QJsonObject>
#include <functional>
#include <memory>

namespace sv {

// A new editor for the scene at `path`, reading its settings from `defaults` (the application's
// when not given). The scene's dim, custom backdrop colour and wallpaper are stored settings and
// are written there.
Result<std::unique_ptr<EditorState>> loadScene(const QString& path,
                                               UserDefaults* defaults = nullptr);
// The same from a parsed object; file names are resolved against `folder`.
Result<std::unique_ptr<EditorState>> sceneFromJson(const QJsonObject& scene, const QString& folder,
                                                   UserDefaults* defaults = nullptr);

Result<ShapeAnnotation> annotationFromJson(const QJsonObject& item, const QString& folder);
// Fields that differ from a new item's, and the id. `saveData` stores embedded bytes and returns
// the file name to record.
QJsonObject annotationToJson(const ShapeAnnotation& item,
                             const std::function<QString(const QByteArray&)>& saveData);

// Writes the editor's canvas as a scene at `path`; the image and embedded bytes go to files beside
// it ("<name>.png", "<name>-data-N.bin").
Status saveScene(const EditorState& editor, const QString& path);

// A deterministic picture for generated scene images: every pixel tells where it was.
QImage scenePatternImage(int width, int height);

} // namespace sv
