#pragma once

// The inspector's panels that act on the editor as a whole: the backdrop section (the tiles, the
// custom colour, the user's wallpaper and the three sliders), the crop panel (the constraint, the
// ratio and size, Crop Image and Reset) and the layers panel (the items frontmost first, each
// with its eye, its order buttons and its trash). Each is a model over the editor's view model;
// the widgets draw what it says and hand every click back. Every change goes through the editor,
// so the canvas and the rest of the inspector follow it. Main thread only.

#include "annotation/canvas/Backdrops.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "platform/Error.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

class FilePanel;

// The backdrop actions on the editor state. Each choice records one undo entry first.
namespace backdrop {
// No backdrop: padding and outer radius 0, the inner radius kept.
void clearBackdrop(EditorState& e);
// setSelectedBackground then selectedBackground; records nothing itself.
void applyBackdropSelection(EditorState& e, std::optional<GradientType> type);
// One undo entry per choice, also for the backdrop already selected.
void selectBackgroundPreset(EditorState& e, GradientType type);
// The picked colour stored and its backdrop selected (passing through white); nothing while an
// undo restores the colour or when the colour has no hex form.
void applyCustomBackgroundColor(EditorState& e, const Rgba& color);
// The fixed name of the wallpaper copy in the application folder.
inline const QString kWallpaperFileName = QStringLiteral("annotation2_custom_wallpaper.png");
// The stored path of the wallpaper copy (empty: none).
QString customWallpaperPath(const EditorState& e);
// The wallpaper copy goes: only the application folder's copy is ever deleted (a stored path
// that names another file is just forgotten); the backdrop is cleared.
void removeCustomWallpaper(EditorState& e, const QString& applicationFolder);
// The chosen picture's bytes, unchanged, become the wallpaper copy (written beside it and renamed
// over it, so a failure keeps the earlier copy); then one undo entry, and the wallpaper is
// selected on a later turn (`selected` runs after it). An error says why nothing changed.
Status importCustomWallpaper(EditorState& e, const QString& chosen,
                             const QString& applicationFolder, std::function<void()> selected = {});
void selectImportedWallpaper(EditorState& e, const QString& path);
} // namespace backdrop

namespace croppanel {
void resetCropInspectorState(EditorState& e);
// The ratio of the preset named by cropAspectPresetID (the image's own for "orig").
std::optional<double> selectedCropAspectRatio(const EditorState& e);
void applyCropAspectRatio(EditorState& e, double ratio);
void applyCropSize(EditorState& e, double width, double height);
void cropLockModeChanged(EditorState& e, CropLockMode mode);
void cropAspectPresetChanged(EditorState& e);
void cropSizeChanged(EditorState& e);
// The input image back (one undo entry); the items move back with it.
void resetCrop(EditorState& e);
// Whether the image is another than the input image (Reset shows).
bool imageReplaced(const EditorState& e);
// The smallest side the panel makes.
constexpr double kMinimumSide = 50;
} // namespace croppanel

namespace layers {
// An item's row title: a text's trimmed text (at most 36 characters, then "…"), else its tool.
QString layerTitle(const ShapeAnnotation& item);
constexpr int kMaxTitleCharacters = 36;
// By index in drawing order (0: backmost); an index out of range does nothing.
void toggleLayerHidden(EditorState& e, qsizetype index);
void bringLayerForward(EditorState& e, qsizetype index);
void sendLayerBackward(EditorState& e, qsizetype index);
void deleteLayer(EditorState& e, qsizetype index);
void deleteAllAnnotations(EditorState& e);
} // namespace layers

// The backdrop section's view model.
class BackdropSectionModel : public QObject {
    Q_OBJECT
    // The selected tile's name: a backdrop's raw value, or "none".
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    Q_PROPERTY(bool customWallpaperShown READ customWallpaperShown NOTIFY changed)
    Q_PROPERTY(QString customWallpaperPath READ customWallpaperPath NOTIFY changed)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(double innerRadius READ innerRadius WRITE setInnerRadius NOTIFY changed)

public:
    // `filePanel` answers the add tile (the shared panel when empty); `applicationFolder` gives
    // the folder of the wallpaper copy (the application folder when empty).
    BackdropSectionModel(AnnotationViewModel* editor, std::shared_ptr<FilePanel> filePanel = {},
                         std::function<Result<QString>()> applicationFolder = {},
                         QObject* parent = nullptr);

    static constexpr double kSliderMaximum = 250;
    static constexpr double kSliderStep = 25;
    static constexpr int kGradientColumns = 4;
    static constexpr int kColorColumns = 5;

    QString selected() const;
    bool isSelected(const QString& tile) const { return selected() == tile; }
    bool customWallpaperShown() const { return !customWallpaperPath().isEmpty(); }
    QString customWallpaperPath() const;
    Rgba customColor() const;
    double padding() const;
    double cornerRadius() const;
    double innerRadius() const;
    // Slider moves, to the step; no undo entry.
    void setPadding(double value);
    void setCornerRadius(double value);
    void setInnerRadius(double value);

    // What the tiles draw the user's colour and wallpaper and the desktop picture from.
    BackdropEnvironment environment(bool dark) const;

    // A tile: "none", a backdrop's raw value; "add" opens the wallpaper panel. False for an
    // unknown name.
    Q_INVOKABLE bool chooseTile(const QString& name);
    Q_INVOKABLE void addWallpaper();
    Q_INVOKABLE void removeCustomWallpaper();
    void applyCustomColor(const Rgba& color);
    // The panel's answer (empty: cancelled).
    void importWallpaper(const QString& path);

Q_SIGNALS:
    void changed();

private:
    QPointer<AnnotationViewModel> m_vm;
    std::shared_ptr<FilePanel> m_filePanel;
    std::function<Result<QString>()> m_applicationFolder;
};

// The crop panel's view model.
class CropPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString presetID READ presetID NOTIFY changed)
    Q_PROPERTY(double sizeWidth READ sizeWidth NOTIFY changed)
    Q_PROPERTY(double sizeHeight READ sizeHeight NOTIFY changed)
    Q_PROPERTY(bool resetShown READ resetShown NOTIFY changed)

public:
    explicit CropPanelModel(AnnotationViewModel* editor, QObject* parent = nullptr);

    static constexpr int kRatioMenuWidth = 130;
    static constexpr int kFieldWidth = 80;

    QString mode() const;
    QString presetID() const;
    double sizeWidth() const;
    double sizeHeight() const;
    bool resetShown() const;

    // The panel came on screen: the controls start fresh.
    Q_INVOKABLE void appear();
    // "free", "aspect" or "size"; false for another name.
    Q_INVOKABLE bool setMode(const QString& mode);
    // A preset's id; false for an unknown one.
    Q_INVOKABLE bool setPreset(const QString& id);
    Q_INVOKABLE void setSize(double width, double height);
    Q_INVOKABLE void cropImage();
    Q_INVOKABLE void reset();
    // A field's text in the user's locale; none when it reads as no number.
    static std::optional<double> readNumber(const QString& text);
    static QString numberText(double value);

Q_SIGNALS:
    void changed();

private:
    QPointer<AnnotationViewModel> m_vm;
};

// The layers panel's rows, frontmost first; row r is the item at index count − 1 − r.
class LayersModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        HiddenRole,
        SelectedRole,
        ForwardEnabledRole,
        BackwardEnabledRole,
        ToolRole,
    };
    explicit LayersModel(AnnotationViewModel* editor, QObject* parent = nullptr);

    static constexpr int kMaxListHeight = 220;

    bool shown() const { return !m_rows.isEmpty(); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The titles, frontmost first.
    QStringList titles() const;
    // The item index of a row.
    qsizetype itemIndex(int row) const { return qsizetype(m_rows.size()) - 1 - row; }

    // A click on the row: the item is selected and its tool follows.
    Q_INVOKABLE void select(int row);
    Q_INVOKABLE void toggleHidden(int row);
    Q_INVOKABLE void bringForward(int row);
    Q_INVOKABLE void sendBackward(int row);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void removeAll();

    // Follows the editor (run on every change it reports).
    void refresh();

Q_SIGNALS:
    void shownChanged();

private:
    struct Row {
        QUuid id;
        QString title;
        Tool tool;
        QString text; // what the title was made from
        qint64 number;
        bool hidden;
        bool selected;
        friend bool operator==(const Row&, const Row&) = default;
    };
    void act(int row, void (*operation)(EditorState&, qsizetype));

    QPointer<AnnotationViewModel> m_vm;
    QList<Row> m_rows; // frontmost first
};

} // namespace sv
