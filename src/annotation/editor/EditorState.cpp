#include "annotation/editor/EditorState.h"

#include "annotation/editor/EffectSources.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/ToolDefaults.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "platform/UserDefaults.h"

#include <QMetaObject>

namespace sv {

namespace K = SettingsKeys;

EditorState::EditorState(QImage original, UploadCallback callback, QString name, bool pretty,
                         UserDefaults* defaults)
    : originalImage(std::move(original))
    , uploadCallback(std::move(callback))
    , filename(std::move(name))
    , prettyPreselected(pretty)
    , m_defaults(defaults ? defaults : &UserDefaults::standard())
    , m_queue(std::make_unique<QObject>()) {
    setImage(originalImage);
    effectSourceRebuilder = [](EditorState& e) {
        e.effectSourceCache = buildEffectSourceCache(e.annotations, e.nsImage, e.underlyingCIImage,
                                                     e.originalImageSize, &e.effectSourceReach);
    };

    UserDefaults& d = *m_defaults;
    const ShapeToolDefaults shape = loadShapeToolDefaults(d);
    defaultLineWidth = shape.lineWidth;
    defaultBorderColor = shape.color;
    defaultFillColor = shape.fillColor;
    defaultFillEnabled = shape.fill;
    defaultPixelation = shape.pixelation; // the blur strength is stored but not read back
    defaultStamp = shape.stamp;
    defaultShadow = shape.shadow;
    defaultHasBorder = shape.hasBorder;
    defaultShowsArrowhead = shape.showsArrowhead;
    defaultShowsRectangleCross = shape.showsRectangleCross;
    autoRedactMatchOptions = autoredact::loadMatchOptions(d);
    autoRedactCustomRules = autoredact::loadCustomRules(d);

    defaultTailArrowhead =
        stored::choice<ArrowheadStyle>(d, K::tailArrowhead).value_or(ArrowheadStyle::none);
    defaultTipArrowhead =
        stored::choice<ArrowheadStyle>(d, K::tipArrowhead)
            .value_or(defaultShowsArrowhead ? ArrowheadStyle::open : ArrowheadStyle::none);

    const TextToolDefaults text = loadTextToolDefaults(d);
    defaultFontFamily = text.fontFamily.value_or(QString());
    defaultTextSize = text.fontSize;
    defaultFontBold = text.bold;
    defaultFontItalic = text.italic;
    defaultTextAlignment = text.alignment;

    defaultFontUnderline = d.boolForKey(K::textFontUnderline);
    defaultTextVerticalAlignment =
        stored::choice<TextVerticalAlignment>(d, K::textVerticalAlignment)
            .value_or(TextVerticalAlignment::top);
    defaultTextBackgroundEnabled = d.boolForKey(K::textBackgroundEnabled);
    defaultTextBackgroundColor = stored::color(d, K::textBackgroundColor, colors::white);
    defaultHighlightShape =
        stored::choice<ImageClipShape>(d, K::highlightShape).value_or(ImageClipShape::rectangle);
    const double opacity = d.doubleForKey(K::imageOpacity);
    defaultImageOpacity = opacity > 0 ? opacity : 1;
    defaultImageClipShape =
        stored::choice<ImageClipShape>(d, K::imageClipShape).value_or(ImageClipShape::rectangle);

    defaultEnumerationFillColor = loadEnumerationFillColor(d);
    enumerationNextNumber = 1;
    const double magnification = d.doubleForKey(K::lastMagnification);
    defaultMagnification = magnification > 0 ? magnification : 2;
    defaultMarkerColor = stored::color(d, K::markerColor, markerYellow());
}

EditorState::~EditorState() = default;

void EditorState::setImage(const QImage& next) {
    ++imageGeneration;
    nsImage = next;
    image = next;
    originalImageSize = QSizeF(next.size());
    if (next.isNull())
        underlyingCIImage.reset();
    else
        underlyingCIImage = next;
}

// Stored settings: the key's value when it holds one of the setting's kind, else the default (also
// for a value of another kind, say a string where a number belongs).
namespace {

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double storedNumber(const UserDefaults& d, const QString& key, double fallback) {
    const QVariant v = d.object(key);
    return isNumber(v) ? v.toDouble() : fallback;
}

qint64 storedInteger(const UserDefaults& d, const QString& key, qint64 fallback) {
    const QVariant v = d.object(key);
    return isNumber(v) ? d.integerForKey(key) : fallback;
}

bool storedFlag(const UserDefaults& d, const QString& key, bool fallback) {
    const QVariant v = d.object(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return isNumber(v) ? v.toDouble() != 0 : fallback;
}

} // namespace

double EditorState::highlightDim() const {
    return storedNumber(*m_defaults, K::highlightDim, 0.6);
}
void EditorState::setHighlightDim(double value) {
    m_defaults->setDouble(K::highlightDim, value);
}
bool EditorState::introVisible() const {
    return storedFlag(*m_defaults, K::introVisible, true);
}
void EditorState::setIntroVisible(bool value) {
    m_defaults->setBool(K::introVisible, value);
}
qint64 EditorState::savedBackgroundPadding() const {
    return storedInteger(*m_defaults, K::backgroundPadding, 0);
}
void EditorState::setSavedBackgroundPadding(qint64 value) {
    m_defaults->setInteger(K::backgroundPadding, value);
}
qint64 EditorState::savedBackgroundRadius() const {
    return storedInteger(*m_defaults, K::backgroundRadius, 20);
}
void EditorState::setSavedBackgroundRadius(qint64 value) {
    m_defaults->setInteger(K::backgroundRadius, value);
}
qint64 EditorState::savedBackgroundInnerRadius() const {
    return storedInteger(*m_defaults, K::backgroundInnerRadius, 0);
}
void EditorState::setSavedBackgroundInnerRadius(qint64 value) {
    m_defaults->setInteger(K::backgroundInnerRadius, value);
}
QString EditorState::lastBackground() const {
    return stored::string(*m_defaults, K::backgroundLast).value_or(QString());
}
void EditorState::setLastBackground(const QString& value) {
    m_defaults->setString(K::backgroundLast, value);
}
bool EditorState::snappingEnabled() const {
    return storedFlag(*m_defaults, K::snappingEnabled, true);
}
void EditorState::setSnappingEnabled(bool value) {
    m_defaults->setBool(K::snappingEnabled, value);
}

EffectCacheRebuildThrottle& EditorState::effectCacheThrottle() {
    if (!m_throttle)
        m_throttle = std::make_unique<EffectCacheRebuildThrottle>();
    return *m_throttle;
}

void EditorState::post(std::function<void()> work) {
    QMetaObject::invokeMethod(m_queue.get(), std::move(work), Qt::QueuedConnection);
}

void EditorState::selectTool(Tool previous) {
    if (selectedTool != previous)
        selectedAnnotationID.reset();
    m_defaults->setString(K::lastTool, rawValue(selectedTool));
}

void EditorState::setSelectedBackground(std::optional<GradientType> next) {
    if (!next) {
        backgroundPadding = 0;
        backgroundCornerRadius = 0;
        setLastBackground(QString());
        return;
    }
    const qint64 padding = savedBackgroundPadding();
    backgroundPadding = padding > 0 ? double(padding) : 50.0;
    backgroundCornerRadius = double(savedBackgroundRadius());
    backgroundInnerCornerRadius = double(savedBackgroundInnerRadius());
    setLastBackground(rawValue(*next));
}

ShapeAnnotation* EditorState::annotation(const QUuid& id) {
    const qsizetype i = indexOfAnnotation(id);
    return i < 0 ? nullptr : &annotations[i];
}

qsizetype EditorState::indexOfAnnotation(const QUuid& id) const {
    for (qsizetype i = 0; i < annotations.size(); ++i)
        if (annotations.at(i).id == id)
            return i;
    return -1;
}

} // namespace sv
