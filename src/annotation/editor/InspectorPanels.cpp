#include "annotation/editor/InspectorPanels.h"

#include "annotation/canvas/ColorString.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/PanelTexts.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/AlertService.h"
#include "platform/Crypto.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/services/FileManagerExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace sv {

// Backdrop.

namespace backdrop {

void clearBackdrop(EditorState& e) {
    e.pushUndoSnapshot();
    e.backgroundPadding = 0;
    e.backgroundCornerRadius = 0;
    e.setLastBackground(QString());
    e.selectedBackground.reset();
}

void applyBackdropSelection(EditorState& e, std::optional<GradientType> type) {
    e.setSelectedBackground(type);
    e.selectedBackground = type;
}

void selectBackgroundPreset(EditorState& e, GradientType type) {
    // Without animations the change lands at once whether or not a backdrop was on before.
    e.pushUndoSnapshot();
    applyBackdropSelection(e, type);
}

void applyCustomBackgroundColor(EditorState& e, const Rgba& color) {
    if (e.isUndoRestoring)
        return;
    const std::optional<QString> hex = hexStringFromColor(color, true);
    if (!hex)
        return;
    e.pushUndoSnapshot();
    e.defaults().setString(SettingsKeys::customBackgroundColor, *hex);
    e.customBackgroundColor = color;
    // Through white first, so that a custom colour already selected is drawn anew.
    applyBackdropSelection(e, GradientType::colorWhite);
    applyBackdropSelection(e, GradientType::customColor);
}

QString customWallpaperPath(const EditorState& e) {
    return e.defaults().stringForKey(SettingsKeys::customWallpaperURL);
}

namespace {

// Whether `stored` names the wallpaper copy of `folder` (after resolving links).
bool namesOurCopy(const QString& stored, const QString& folder) {
    if (stored.isEmpty() || folder.isEmpty())
        return false;
    const QString ours = QDir(folder).filePath(kWallpaperFileName);
    const QFileInfo storedInfo(stored);
    if (!storedInfo.exists() || !QFileInfo::exists(ours))
        return false;
    return paths::isInside(stored, folder) &&
           storedInfo.canonicalFilePath() == QFileInfo(ours).canonicalFilePath();
}

void forgetWallpaper(EditorState& e) {
    e.defaults().setString(SettingsKeys::customWallpaperURL, QString());
    e.backgroundPadding = 0;
    e.backgroundCornerRadius = 0;
    e.setLastBackground(QString());
    e.selectedBackground.reset();
}

Error fileError(const QString& what, const QString& path) {
    return makeError(kAppErrorDomain, 0, QStringLiteral("%1 \u201c%2\u201d").arg(what, path));
}

// Copies `from` beside `to` and renames it over `to`; `to` is untouched on failure.
Status replaceWithCopy(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fileError(QStringLiteral("cannot read"), from);
    const QString folder = QFileInfo(to).absolutePath();
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        const std::optional<QByteArray> bytes = crypto::randomBytes(6);
        if (!bytes)
            break;
        temporary = QDir(folder).filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(kWallpaperFileName, QString::fromLatin1(bytes->toHex())));
        if (Result<int> made = paths::createExclusiveFile(temporary, 0600))
            fd = *made;
        else if (attempt == 7)
            return made.error();
    }
    if (fd < 0)
        return fileError(QStringLiteral("cannot create a file in"), folder);
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(temporary);
        return fileError(QStringLiteral("cannot write"), temporary);
    }
    bool written = true;
    while (written && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    written = written && source.error() == QFileDevice::NoError && out.flush() &&
              ::fsync(out.handle()) == 0;
    out.close();
    if (!written) {
        QFile::remove(temporary);
        return fileError(QStringLiteral("cannot copy"), from);
    }
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) !=
        0) {
        QFile::remove(temporary);
        return fileError(QStringLiteral("cannot replace"), to);
    }
    return {};
}

} // namespace

void removeCustomWallpaper(EditorState& e, const QString& applicationFolder) {
    e.pushUndoSnapshot();
    const QString stored = customWallpaperPath(e);
    // The stored path is only a setting; it deletes nothing but our own copy.
    if (namesOurCopy(stored, applicationFolder))
        QFile::remove(QDir(applicationFolder).filePath(kWallpaperFileName));
    else if (!stored.isEmpty())
        SV_LOG_WARNING(QStringLiteral("the stored wallpaper is not the application's copy; the "
                                      "setting is cleared and no file is removed"));
    forgetWallpaper(e);
}

Status importCustomWallpaper(EditorState& e, const QString& chosen,
                             const QString& applicationFolder, std::function<void()> selected) {
    if (applicationFolder.isEmpty())
        return makeError(kAppErrorDomain, 0, QStringLiteral("no application folder"));
    const QString destination = QDir(applicationFolder).filePath(kWallpaperFileName);
    if (Status copied = replaceWithCopy(chosen, destination); !copied)
        return copied;
    e.pushUndoSnapshot();
    if (e.selectedBackground == GradientType::customWallpaper)
        forgetWallpaper(e); // off for one turn, then on again with the new picture
    e.post([&e, destination, selected = std::move(selected)] {
        selectImportedWallpaper(e, destination);
        if (selected)
            selected();
    });
    return {};
}

void selectImportedWallpaper(EditorState& e, const QString& path) {
    e.defaults().setString(SettingsKeys::customWallpaperURL, path);
    applyBackdropSelection(e, GradientType::customWallpaper);
}

} // namespace backdrop

// Crop.

namespace croppanel {

namespace {
double roundedSide(double v) {
    return std::round(v); // halves away from zero
}
} // namespace

void resetCropInspectorState(EditorState& e) {
    e.cropLockMode = CropLockMode::free;
    e.cropLock = CropLock::none();
    e.cropSizeWidth = roundedSide(e.cropRect.width());
    e.cropSizeHeight = roundedSide(e.cropRect.height());
}

std::optional<double> selectedCropAspectRatio(const EditorState& e) {
    for (const CropAspectPreset& p : CropAspectPreset::presets())
        if (p.id == e.cropAspectPresetID)
            return p.ratioForImage(e.originalImageSize.width(), e.originalImageSize.height());
    return std::nullopt;
}

void applyCropAspectRatio(EditorState& e, double r) {
    if (!(r > 0) || !std::isfinite(r))
        return;
    const double W = e.originalImageSize.width();
    const double H = e.originalImageSize.height();
    if (!(W > 0 && H > 0))
        return;
    const QPointF c = e.cropRect.center();
    double w = std::min(e.cropRect.width(), W);
    double h = w / r;
    if (h > H) {
        h = H;
        w = r * h;
    }
    w = std::max(kMinimumSide, w);
    h = std::max(kMinimumSide, h);
    e.cropRect = e.clampCropRect(w, h, c.x(), c.y());
}

void applyCropSize(EditorState& e, double width, double height) {
    const double W = e.originalImageSize.width();
    const double H = e.originalImageSize.height();
    if (!(W > 0 && H > 0))
        return;
    const QPointF c = e.cropRect.center();
    // A value that is no number counts as below the minimum.
    const auto side = [](double v, double limit) {
        return std::min(limit, std::isnan(v) ? kMinimumSide : std::max(v, kMinimumSide));
    };
    const double w = side(width, W);
    const double h = side(height, H);
    e.cropRect = e.clampCropRect(w, h, c.x(), c.y());
    e.cropLock = CropLock::fixedSize(w, h);
}

void cropLockModeChanged(EditorState& e, CropLockMode mode) {
    e.cropLockMode = mode;
    switch (mode) {
    case CropLockMode::free:
        e.cropLock = CropLock::none();
        break;
    case CropLockMode::aspect:
        if (const std::optional<double> r = selectedCropAspectRatio(e);
            r && *r > 0 && std::isfinite(*r)) {
            applyCropAspectRatio(e, *r);
            e.cropLock = CropLock::fixedAspect(*r);
        }
        break;
    case CropLockMode::size:
        e.cropSizeWidth = roundedSide(e.cropRect.width());
        e.cropSizeHeight = roundedSide(e.cropRect.height());
        applyCropSize(e, e.cropSizeWidth, e.cropSizeHeight);
        break;
    }
}

void cropAspectPresetChanged(EditorState& e) {
    if (e.cropLockMode == CropLockMode::aspect)
        cropLockModeChanged(e, CropLockMode::aspect);
}

void cropSizeChanged(EditorState& e) {
    if (e.cropLockMode == CropLockMode::size)
        applyCropSize(e, e.cropSizeWidth, e.cropSizeHeight);
}

void resetCrop(EditorState& e) {
    e.pushUndoSnapshot();
    e.reloadOriginalImage();
}

bool imageReplaced(const EditorState& e) {
    return e.nsImage.cacheKey() != e.originalImage.cacheKey();
}

} // namespace croppanel

// Layers.

namespace layers {

QString layerTitle(const ShapeAnnotation& item) {
    switch (item.shape) {
    case Tool::text: {
        const QString text = item.textContent.trimmed();
        if (text.isEmpty())
            return QString::fromUtf8(paneltexts::textTitle);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        int count = 0;
        qsizetype cut = -1;
        while (graphemes.toNextBoundary() >= 0) {
            ++count;
            if (count == kMaxTitleCharacters)
                cut = graphemes.position();
            if (count > kMaxTitleCharacters)
                return text.left(cut) + QString::fromUtf8(paneltexts::ellipsis);
        }
        return text;
    }
    case Tool::enumeration:
        return QString::fromUtf8(paneltexts::enumerationTitle) +
               QString::number(item.enumerationNumber);
    default:
        return rawValue(item.shape);
    }
}

void toggleLayerHidden(EditorState& e, qsizetype index) {
    if (index < 0 || index >= e.annotations.size())
        return;
    const ShapeAnnotation before = e.annotations.at(index);
    e.annotations[index].isHidden = !before.isHidden;
    e.pushReplaceAnnotationUndo(before);
}

void bringLayerForward(EditorState& e, qsizetype index) {
    if (index < 0 || index >= e.annotations.size() - 1)
        return;
    e.pushUndoSnapshot();
    e.annotations.swapItemsAt(index, index + 1);
}

void sendLayerBackward(EditorState& e, qsizetype index) {
    if (index < 1 || index >= e.annotations.size())
        return;
    e.pushUndoSnapshot();
    e.annotations.swapItemsAt(index, index - 1);
}

void deleteLayer(EditorState& e, qsizetype index) {
    if (index < 0 || index >= e.annotations.size())
        return;
    e.pushUndoSnapshot();
    const QUuid id = e.annotations.at(index).id;
    e.annotations.removeAt(index);
    if (e.selectedAnnotationID == id)
        e.selectedAnnotationID.reset();
}

void deleteAllAnnotations(EditorState& e) {
    e.pushUndoSnapshot();
    e.annotations.clear();
    e.selectedAnnotationID.reset();
}

} // namespace layers

// The backdrop section.

BackdropSectionModel::BackdropSectionModel(AnnotationViewModel* editor,
                                           std::shared_ptr<FilePanel> filePanel,
                                           std::function<Result<QString>()> applicationFolder,
                                           QObject* parent)
    : QObject(parent)
    , m_vm(editor)
    , m_filePanel(std::move(filePanel))
    , m_applicationFolder(std::move(applicationFolder)) {
    if (!m_applicationFolder)
        m_applicationFolder = [] { return FileManagerExtensions::applicationSupportDirectory(); };
    connect(editor, &AnnotationViewModel::changed, this, &BackdropSectionModel::changed);
}

QString BackdropSectionModel::selected() const {
    if (!m_vm || !m_vm->editor().selectedBackground)
        return QStringLiteral("none");
    return rawValue(*m_vm->editor().selectedBackground);
}

QString BackdropSectionModel::customWallpaperPath() const {
    return m_vm ? backdrop::customWallpaperPath(m_vm->editor()) : QString();
}

Rgba BackdropSectionModel::customColor() const {
    return m_vm ? m_vm->editor().customBackgroundColor : colors::white;
}

double BackdropSectionModel::padding() const {
    return m_vm ? m_vm->editor().backgroundPadding : 0;
}
double BackdropSectionModel::cornerRadius() const {
    return m_vm ? m_vm->editor().backgroundCornerRadius : 0;
}
double BackdropSectionModel::innerRadius() const {
    return m_vm ? m_vm->editor().backgroundInnerCornerRadius : 0;
}

namespace {
double stepped(double v) {
    if (!std::isfinite(v))
        return 0;
    const double s = BackdropSectionModel::kSliderStep;
    return std::clamp(std::round(v / s) * s, 0.0, BackdropSectionModel::kSliderMaximum);
}
} // namespace

void BackdropSectionModel::setPadding(double value) {
    if (m_vm)
        m_vm->setPadding(stepped(value));
}

void BackdropSectionModel::setCornerRadius(double value) {
    if (m_vm)
        m_vm->edit([v = stepped(value)](EditorState& e) {
            e.backgroundCornerRadius = v;
            if (e.selectedBackground)
                e.setSavedBackgroundRadius(qint64(v));
        });
}

void BackdropSectionModel::setInnerRadius(double value) {
    if (m_vm)
        m_vm->edit([v = stepped(value)](EditorState& e) {
            e.backgroundInnerCornerRadius = v;
            if (e.selectedBackground)
                e.setSavedBackgroundInnerRadius(qint64(v));
        });
}

BackdropEnvironment BackdropSectionModel::environment(bool dark) const {
    if (!m_vm)
        return {};
    return BackdropEnvironment::fromSettings(m_vm->editor().defaults(), dark);
}

bool BackdropSectionModel::chooseTile(const QString& name) {
    if (!m_vm)
        return false;
    if (name == QLatin1String("none")) {
        m_vm->edit(backdrop::clearBackdrop);
        return true;
    }
    if (name == QLatin1String("add")) {
        addWallpaper();
        return true;
    }
    const std::optional<GradientType> type = fromRawValue<GradientType>(name);
    // The custom colour's tile is its well; the wallpaper's shows only while there is one.
    if (!type || *type == GradientType::customColor ||
        (*type == GradientType::customWallpaper && !customWallpaperShown()))
        return false;
    m_vm->edit([t = *type](EditorState& e) { backdrop::selectBackgroundPreset(e, t); });
    return true;
}

void BackdropSectionModel::addWallpaper() {
    if (!m_vm)
        return;
    m_vm->openWallpaperImporter();
    const std::shared_ptr<FilePanel> panel = m_filePanel ? m_filePanel : FilePanel::shared();
    QPointer<BackdropSectionModel> self(this);
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = QString::fromUtf8(paneltexts::chooseWallpaperTitle);
    request.suffixes = paneltexts::wallpaperSuffixes();
    request.window = QStringLiteral("annotation-editor");
    panel->present(request, [self](const QString& path) {
        if (!self || !self->m_vm)
            return;
        self->m_vm->sheetClosed(AnnotationViewModel::Sheet::wallpaperImporter);
        self->importWallpaper(path);
    });
}

void BackdropSectionModel::importWallpaper(const QString& path) {
    if (!m_vm || path.isEmpty())
        return;
    const Result<QString> folder = m_applicationFolder();
    Status done = folder ? Status() : Status(folder.error());
    if (done) {
        QPointer<AnnotationViewModel> vm(m_vm);
        m_vm->edit([&](EditorState& e) {
            done = backdrop::importCustomWallpaper(e, path, *folder, [vm] {
                if (vm)
                    vm->edit([](EditorState&) {});
            });
        });
    }
    if (done)
        return;
    SV_LOG_WARNING(QStringLiteral("Error, failed to copy custom annotation wallpaper: ") +
                   done.error().message);
    Alert alert;
    alert.identifier = QString::fromLatin1(paneltexts::cannotStoreWallpaperIdentifier);
    alert.title = paneltexts::cannotStoreWallpaper(done.error().message);
    alert.window = QStringLiteral("annotation-editor");
    AlertService::shared()->show(std::move(alert));
}

void BackdropSectionModel::removeCustomWallpaper() {
    if (!m_vm)
        return;
    const Result<QString> folder = m_applicationFolder();
    const QString path = folder ? *folder : QString();
    m_vm->edit([&path](EditorState& e) { backdrop::removeCustomWallpaper(e, path); });
}

void BackdropSectionModel::applyCustomColor(const Rgba& color) {
    if (m_vm)
        m_vm->edit([&color](EditorState& e) { backdrop::applyCustomBackgroundColor(e, color); });
}

// The crop panel.

CropPanelModel::CropPanelModel(AnnotationViewModel* editor, QObject* parent)
    : QObject(parent)
    , m_vm(editor) {
    connect(editor, &AnnotationViewModel::changed, this, &CropPanelModel::changed);
}

QString CropPanelModel::mode() const {
    return m_vm ? rawValue(m_vm->editor().cropLockMode) : QString();
}
QString CropPanelModel::presetID() const {
    return m_vm ? m_vm->editor().cropAspectPresetID : QString();
}
double CropPanelModel::sizeWidth() const {
    return m_vm ? m_vm->editor().cropSizeWidth : 0;
}
double CropPanelModel::sizeHeight() const {
    return m_vm ? m_vm->editor().cropSizeHeight : 0;
}
bool CropPanelModel::resetShown() const {
    return m_vm && croppanel::imageReplaced(m_vm->editor());
}

void CropPanelModel::appear() {
    if (m_vm)
        m_vm->edit(croppanel::resetCropInspectorState);
}

bool CropPanelModel::setMode(const QString& mode) {
    const std::optional<CropLockMode> m = fromRawValue<CropLockMode>(mode);
    if (!m || !m_vm)
        return false;
    m_vm->edit([m = *m](EditorState& e) { croppanel::cropLockModeChanged(e, m); });
    return true;
}

bool CropPanelModel::setPreset(const QString& id) {
    const QList<CropAspectPreset>& presets = CropAspectPreset::presets();
    if (!m_vm || std::none_of(presets.begin(), presets.end(),
                              [&id](const CropAspectPreset& p) { return p.id == id; }))
        return false;
    m_vm->edit([&id](EditorState& e) {
        e.cropAspectPresetID = id;
        croppanel::cropAspectPresetChanged(e);
    });
    return true;
}

void CropPanelModel::setSize(double width, double height) {
    if (m_vm)
        m_vm->edit([width, height](EditorState& e) {
            e.cropSizeWidth = width;
            e.cropSizeHeight = height;
            croppanel::cropSizeChanged(e);
        });
}

void CropPanelModel::cropImage() {
    if (m_vm)
        m_vm->edit([](EditorState& e) { e.applyCrop(); });
}

void CropPanelModel::reset() {
    if (m_vm && resetShown())
        m_vm->edit(croppanel::resetCrop);
}

std::optional<double> CropPanelModel::readNumber(const QString& text) {
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        return v;
    const double c = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(c) : std::nullopt;
}

QString CropPanelModel::numberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 12);
}

// The layers panel.

LayersModel::LayersModel(AnnotationViewModel* editor, QObject* parent)
    : QAbstractListModel(parent)
    , m_vm(editor) {
    connect(editor, &AnnotationViewModel::changed, this, &LayersModel::refresh);
    refresh();
}

int LayersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LayersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return r.title;
    case HiddenRole:
        return r.hidden;
    case SelectedRole:
        return r.selected;
    case ForwardEnabledRole:
        return index.row() > 0;
    case BackwardEnabledRole:
        return index.row() < m_rows.size() - 1;
    case ToolRole:
        return rawValue(r.tool);
    default:
        return {};
    }
}

QHash<int, QByteArray> LayersModel::roleNames() const {
    return {{TitleRole, "title"},
            {HiddenRole, "hidden"},
            {SelectedRole, "selected"},
            {ForwardEnabledRole, "forwardEnabled"},
            {BackwardEnabledRole, "backwardEnabled"},
            {ToolRole, "tool"}};
}

QStringList LayersModel::titles() const {
    QStringList out;
    out.reserve(m_rows.size());
    for (const Row& r : m_rows)
        out << r.title;
    return out;
}

void LayersModel::refresh() {
    if (!m_vm)
        return;
    const EditorState& e = m_vm->editor();
    QList<Row> next;
    next.reserve(e.annotations.size());
    QHash<QUuid, qsizetype> byId;
    for (qsizetype i = e.annotations.size() - 1; i >= 0; --i) {
        const ShapeAnnotation& a = e.annotations.at(i);
        // A title is only made again when what it shows changed.
        const qsizetype old = m_rows.size() - 1 - i;
        const Row* was = old >= 0 && old < m_rows.size() ? &m_rows.at(old) : nullptr;
        if (!was || was->id != a.id) {
            // The list moved: find the row by its item (built once, on the first miss).
            if (byId.isEmpty() && !m_rows.isEmpty())
                for (qsizetype r = 0; r < m_rows.size(); ++r)
                    byId.insert(m_rows.at(r).id, r);
            const auto found = byId.constFind(a.id);
            was = found == byId.constEnd() ? nullptr : &m_rows.at(*found);
        }
        const bool same = was && was->tool == a.shape && was->text == a.textContent &&
                          was->number == a.enumerationNumber;
        next.append(Row{a.id, same ? was->title : layers::layerTitle(a), a.shape, a.textContent,
                        a.enumerationNumber, a.isHidden, e.selectedAnnotationID == a.id});
    }
    if (next == m_rows)
        return;
    const bool wasShown = shown();
    if (next.size() == m_rows.size()) {
        int first = -1;
        int last = -1;
        for (int r = 0; r < next.size(); ++r)
            if (!(next.at(r) == m_rows.at(r))) {
                first = first < 0 ? r : first;
                last = r;
            }
        m_rows = std::move(next);
        Q_EMIT dataChanged(index(first), index(last));
    } else {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    }
    if (wasShown != shown())
        Q_EMIT shownChanged();
}

void LayersModel::select(int row) {
    if (!m_vm || row < 0 || row >= m_rows.size())
        return;
    const QUuid id = m_rows.at(row).id;
    m_vm->edit([id](EditorState& e) {
        if (const ShapeAnnotation* item = e.annotation(id))
            selectAnnotation(e, *item);
    });
}

void LayersModel::act(int row, void (*operation)(EditorState&, qsizetype)) {
    if (!m_vm || row < 0 || row >= m_rows.size())
        return;
    // The row names its item by id: the index is looked up now, in case the list moved.
    const QUuid id = m_rows.at(row).id;
    m_vm->edit([id, operation](EditorState& e) {
        if (const qsizetype i = e.indexOfAnnotation(id); i >= 0)
            operation(e, i);
    });
}

void LayersModel::toggleHidden(int row) {
    act(row, layers::toggleLayerHidden);
}
void LayersModel::bringForward(int row) {
    act(row, layers::bringLayerForward);
}
void LayersModel::sendBackward(int row) {
    act(row, layers::sendLayerBackward);
}
void LayersModel::remove(int row) {
    act(row, layers::deleteLayer);
}
void LayersModel::removeAll() {
    if (m_vm)
        m_vm->edit(layers::deleteAllAnnotations);
}

} // namespace sv
