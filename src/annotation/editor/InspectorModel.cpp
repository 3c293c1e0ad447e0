#include "annotation/editor/InspectorModel.h"

#include "annotation/canvas/ColorString.h"
#include "annotation/canvas/FontFamilies.h"
#include "annotation/editor/FontSizeText.h"
#include "annotation/editor/InspectorBindings.h"
#include "annotation/editor/InspectorSymbols.h"
#include "annotation/editor/InspectorTexts.h"
#include "annotation/model/ToolDefaults.h"
#include "platform/SymbolNames.h"

#include <cmath>

namespace sv {

namespace {

namespace T = inspectortexts;
namespace S = inspectorsymbols;
using Kind = InspectorControl::Kind;

QString text(const char* t) {
    return QString::fromUtf8(t);
}

QString numberKey(double v) {
    return QString::number(v, 'g', 17);
}
QString colorKey(const Rgba& c) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(numberKey(c.red), numberKey(c.green), numberKey(c.blue), numberKey(c.alpha));
}

bool isLineTool(Tool t) {
    switch (t) {
    case Tool::rectangle:
    case Tool::circle:
    case Tool::arrow:
    case Tool::pen:
    case Tool::highlight:
    case Tool::magnify:
        return true;
    default:
        return false;
    }
}
bool isShadowTool(Tool t) {
    return t == Tool::stamp || t == Tool::image || isLineTool(t);
}

std::optional<bool> boolValue(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("on") || s == QLatin1String("1") ||
        s == QLatin1String("yes"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("off") || s == QLatin1String("0") ||
        s == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// A slider's own rule: within its range, on its steps.
double onStep(const InspectorControl& c, double v) {
    v = std::clamp(v, c.minimum, c.maximum);
    if (c.step > 0)
        v = std::min(c.maximum, c.minimum + std::round((v - c.minimum) / c.step) * c.step);
    return v;
}

InspectorControl slider(const QString& name, Binding<double> b, double min, double max,
                        double step) {
    InspectorControl c{.kind = Kind::slider, .name = name};
    c.value = b.get();
    c.minimum = min;
    c.maximum = max;
    c.step = step;
    c.write = [b](const QVariant& v) { b.set(v.toDouble()); };
    return c;
}

InspectorControl well(const QString& name, Binding<Rgba> b) {
    InspectorControl c{.kind = Kind::well, .name = name};
    c.color = b.get();
    c.value = hexStringFromColor(c.color).value_or(QString());
    c.width = 30;
    c.writeColor = [b](const Rgba& v) { b.set(v); };
    return c;
}

InspectorControl toggle(const QString& name, const QString& title, Binding<bool> b) {
    InspectorControl c{.kind = Kind::toggle, .name = name, .title = title};
    c.value = b.get();
    c.write = [b](const QVariant& v) { b.set(v.toBool()); };
    return c;
}

template <typename E>
InspectorControl segments(const QString& name, Binding<E> b,
                          const QList<std::pair<QString, E>>& symbols) {
    InspectorControl c{.kind = Kind::segments, .name = name};
    c.value = rawValue(b.get());
    for (const auto& [symbol, value] : symbols)
        c.options << InspectorOption{.symbol = symbol, .value = rawValue(value)};
    c.write = [b](const QVariant& v) {
        if (const std::optional<E> e = fromRawValue<E>(v.toString()))
            b.set(*e);
    };
    return c;
}

InspectorRow row(const QString& caption, QList<InspectorControl> controls) {
    return InspectorRow{.name = caption, .caption = caption, .controls = std::move(controls)};
}
// A row that starts with its own control (a toggle's title names it).
InspectorRow uncaptioned(const QString& name, QList<InspectorControl> controls) {
    return InspectorRow{.name = name, .controls = std::move(controls)};
}

// The crop panel starts fresh each time it comes on screen: no constraint, and the size fields
// holding the crop rectangle's size in whole points.
void resetCropControls(EditorState& e) {
    e.cropLockMode = CropLockMode::free;
    e.cropLock = CropLock::none();
    e.cropSizeWidth = std::round(e.cropRect.width());
    e.cropSizeHeight = std::round(e.cropRect.height());
}

} // namespace

InspectorModel::InspectorModel(AnnotationViewModel* editor, QObject* parent)
    : QObject(parent)
    , m_vm(editor) {
    connect(editor, &AnnotationViewModel::changed, this, &InspectorModel::refresh);
    connect(editor, &AnnotationViewModel::toolChanged, this, &InspectorModel::refresh);
    refresh();
}

QStringList InspectorModel::rowNames() const {
    QStringList out;
    for (const InspectorRow& r : m_rows)
        out << r.name;
    return out;
}

const InspectorControl* InspectorModel::control(const QString& name) const {
    for (const InspectorRow& r : m_rows)
        for (const InspectorControl& c : r.controls)
            if (c.name == name && c.visible)
                return &c;
    return nullptr;
}

bool InspectorModel::stampPickerShown() const {
    return m_vm && m_vm->editor().showingIconAlert;
}

void InspectorModel::setStampPickerShown(bool shown) {
    if (!m_vm || m_vm->editor().showingIconAlert == shown)
        return;
    m_vm->editor().showingIconAlert = shown;
    Q_EMIT stampPickerShownChanged();
}

template <typename Change> void InspectorModel::edit(Change change) {
    m_vm->edit([&change](EditorState&) { change(); });
    refresh();
}

QString InspectorModel::set(const QString& name, const QVariant& value) {
    const InspectorControl* found = control(name);
    if (!found || !m_vm)
        return QStringLiteral("no control \"%1\" is shown").arg(name);
    const InspectorControl c = *found; // the rows are rebuilt by the edit
    if (!c.enabled)
        return QStringLiteral("\"%1\" is disabled").arg(name);
    switch (c.kind) {
    case Kind::slider:
    case Kind::stepper: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return QStringLiteral("\"%1\" takes a number").arg(name);
        edit([&] { c.write(onStep(c, v)); });
        return {};
    }
    case Kind::field: {
        // The field's commit: a size it cannot read leaves the size as it is.
        if (const std::optional<double> size = fontSizeFromText(value.toString()))
            edit([&] { c.write(*size); });
        else
            refresh();
        return {};
    }
    case Kind::toggle: {
        const std::optional<bool> on = boolValue(value);
        if (!on)
            return QStringLiteral("\"%1\" takes on or off").arg(name);
        edit([&] { c.write(*on); });
        return {};
    }
    case Kind::segments:
    case Kind::menu: {
        bool number = false;
        const double asNumber = value.toDouble(&number);
        for (const InspectorOption& o : c.options) {
            if (o.divider)
                continue;
            const bool same =
                o.value.toString() == value.toString() ||
                (!o.title.isEmpty() && o.title == value.toString()) ||
                (o.value.typeId() == QMetaType::Double && number && asNumber == o.value.toDouble());
            if (same) {
                edit([&] { c.write(o.value); });
                return {};
            }
        }
        return QStringLiteral("\"%1\" offers no \"%2\"").arg(name, value.toString());
    }
    case Kind::well: {
        const std::optional<Rgba> colour = colorFromHexString(value.toString());
        if (!colour)
            return QStringLiteral("\"%1\" takes a colour #RRGGBB or #RRGGBBAA").arg(name);
        edit([&] { c.writeColor(*colour); });
        return {};
    }
    case Kind::button:
        if (!c.write)
            return QStringLiteral("\"%1\" is a button").arg(name);
        if (!c.options.isEmpty()) {
            bool offered = false;
            for (const InspectorOption& o : c.options)
                offered = offered || o.value.toString() == value.toString();
            if (!offered)
                return QStringLiteral("\"%1\" offers no \"%2\"").arg(name, value.toString());
        }
        edit([&] { c.write(value); });
        return {};
    }
    return {};
}

QString InspectorModel::setColor(const QString& name, const Rgba& color) {
    const InspectorControl* found = control(name);
    if (!found || !m_vm || found->kind != Kind::well)
        return QStringLiteral("no colour well \"%1\" is shown").arg(name);
    if (!found->enabled)
        return QStringLiteral("\"%1\" is disabled").arg(name);
    const InspectorControl c = *found;
    edit([&] { c.writeColor(color); });
    return {};
}

QString InspectorModel::press(const QString& name) {
    const InspectorControl* found = control(name);
    if (!found || !m_vm || found->kind != Kind::button || !found->press)
        return QStringLiteral("no button \"%1\" is shown").arg(name);
    const InspectorControl c = *found;
    edit([&] { c.press(); });
    return {};
}

void InspectorModel::refresh() {
    if (!m_vm || m_refreshing)
        return;
    m_refreshing = true;
    const bool cropShown = cropSlotShown();
    build();
    if (cropSlotShown() && !cropShown)
        resetCropControls(m_vm->editor());
    runWatches();
    m_refreshing = false;
    Q_EMIT rowsChanged();
}

void InspectorModel::runWatches() {
    QHash<QString, QString> seen;
    QList<const Watch*> due;
    for (const Watch& w : m_watches) {
        if (seen.contains(w.key))
            continue;
        const QString now = w.observe();
        seen.insert(w.key, now);
        const auto last = m_watched.constFind(w.key);
        if (last != m_watched.constEnd() && *last != now)
            due << &w;
    }
    m_watched = seen; // a row that is not shown forgets what it saw
    for (const Watch* w : due)
        w->store();
}

void InspectorModel::build() {
    EditorState& e = m_vm->editor();
    EditorState* editor = &e;
    m_tool = e.selectedTool;
    m_layersSlot = shown() && !e.annotations.isEmpty();
    m_rows.clear();
    m_watches.clear();
    if (m_tool == Tool::pointer)
        return;
    const Tool tool = m_tool;

    const auto watchNumber = [this, editor](const char* key, double EditorState::*field,
                                            std::function<void()> store) {
        m_watches << Watch{QString::fromLatin1(key),
                           [editor, field] { return numberKey(editor->*field); }, store};
    };
    const auto watchBool = [this, editor](const char* key, bool EditorState::*field,
                                          std::function<void()> store) {
        m_watches << Watch{QString::fromLatin1(key),
                           [editor, field] { return QString::number(int(editor->*field)); }, store};
    };
    const auto watchColor = [this, editor](const char* key, Rgba EditorState::*field,
                                           std::function<void()> store) {
        m_watches << Watch{QString::fromLatin1(key),
                           [editor, field] { return colorKey(editor->*field); }, store};
    };
    const std::function<void()> shapeDefaults = [editor] { editor->persistShapeToolDefaults(); };

    // The rows of the line tools, the image tool and the text tool that share one builder.
    const auto lineWidthRow = [&] {
        const double min = tool == Tool::highlight ? 0 : 2;
        m_rows << row(text(T::lineWidth),
                      {slider(text(T::lineWidth), inspector::lineWidthBinding(e), min, 10, 1)});
        watchNumber("defaultLineWidth", &EditorState::defaultLineWidth, shapeDefaults);
    };
    const auto colorRow = [&](const char* caption) {
        m_rows << row(text(caption), {well(text(caption), inspector::annotationColorBinding(e))});
        watchColor("defaultBorderColor", &EditorState::defaultBorderColor, shapeDefaults);
    };
    const auto whiteOutlineRow = [&] {
        m_rows << uncaptioned(text(T::whiteOutline),
                              {toggle(text(T::whiteOutline), text(T::whiteOutline),
                                      inspector::whiteOutlineBinding(e))});
        watchBool("defaultHasBorder", &EditorState::defaultHasBorder, shapeDefaults);
    };
    const auto shadowRow = [&] {
        InspectorControl c{.kind = Kind::segments, .name = text(T::shadow)};
        const Binding<double> b = inspector::shadowPresetBinding(e);
        c.value = b.get();
        const QString symbols[3] = {S::drop, S::dropHalf, S::dropFill};
        for (int i = 0; i < 3; ++i)
            c.options << InspectorOption{.symbol = symbols[i],
                                         .value = inspector::kShadowPresets[i]};
        c.write = [b](const QVariant& v) { b.set(v.toDouble()); };
        m_rows << row(text(T::shadow), {c});
        watchNumber("defaultShadow", &EditorState::defaultShadow, shapeDefaults);
    };
    const auto clipShapes = QList<std::pair<QString, ImageClipShape>>{
        {S::rectangle, ImageClipShape::rectangle}, {S::circle, ImageClipShape::circle}};

    if (tool != Tool::crop) {
        InspectorRow header{.name = text(T::configuration), .header = true};
        header.caption = header.name;
        m_rows << header;
    }

    if (tool == Tool::stamp) {
        InspectorControl c{.kind = Kind::button, .name = text(T::stamp)};
        const Binding<QString> b = inspector::stampBinding(e);
        // The button shows the default, the symbol the next stamp gets.
        c.symbol = e.defaultStamp;
        c.value = b.get();
        c.width = 31;
        for (const QString& name : symbols::stampNames())
            c.options << InspectorOption{.symbol = name, .value = name};
        c.write = [b](const QVariant& v) { b.set(v.toString()); };
        c.press = [editor] { editor->showingIconAlert = true; };
        m_rows << row(text(T::stamp), {c});
        m_watches << Watch{QStringLiteral("defaultStamp"),
                           [editor] { return editor->defaultStamp; }, shapeDefaults};
        colorRow(T::color);
    }

    if (tool == Tool::text) {
        InspectorControl font{.kind = Kind::menu, .name = text(T::font)};
        const Binding<QString> family = inspector::fontFamilyBinding(e);
        font.value = family.get();
        font.options << InspectorOption{.title = text(T::systemFont), .value = QString()};
        font.options << InspectorOption{.divider = true};
        // The stored value is the menu's name; the title says which installed family draws it.
        for (const QString& f : T::fontFamilies())
            font.options << InspectorOption{.title = T::fontMenuTitle(f, drawnFontFamily(f)),
                                            .value = f};
        font.write = [family](const QVariant& v) { family.set(v.toString()); };
        m_rows << row(text(T::font), {font});

        const Binding<double> size = inspector::fontSizeBinding(e);
        InspectorControl field{.kind = Kind::field, .name = text(T::size)};
        field.value = fontSizeText(size.get());
        field.width = 48;
        field.title = text(T::points);
        field.write = [size](const QVariant& v) { size.set(v.toDouble()); };
        InspectorControl stepper = slider(text(T::size) + QStringLiteral(" stepper"), size,
                                          kMinimumFontSize, kMaximumFontSize, 1);
        stepper.kind = Kind::stepper;
        m_rows << row(text(T::size), {field, stepper});

        InspectorControl b =
            toggle(QStringLiteral("Bold"), text(T::bold), inspector::fontBoldBinding(e));
        b.bold = true;
        InspectorControl i =
            toggle(QStringLiteral("Italic"), text(T::italic), inspector::fontItalicBinding(e));
        i.italic = true;
        InspectorControl u = toggle(QStringLiteral("Underline"), text(T::underline),
                                    inspector::fontUnderlineBinding(e));
        u.underline = true;
        m_rows << row(text(T::style), {b, i, u});

        m_rows << row(text(T::align), {segments(text(T::align), inspector::textAlignmentBinding(e),
                                                {{S::alignLeft, TextAlignment::leading},
                                                 {S::alignCenter, TextAlignment::center},
                                                 {S::alignRight, TextAlignment::trailing}})});
        m_rows << row(text(T::verticalAlign),
                      {segments(text(T::verticalAlign), inspector::textVerticalAlignmentBinding(e),
                                {{S::alignTop, TextVerticalAlignment::top},
                                 {S::alignMiddle, TextVerticalAlignment::center},
                                 {S::alignBottom, TextVerticalAlignment::bottom}})});

        const Binding<bool> on = inspector::textBackgroundEnabledBinding(e);
        InspectorControl backgroundWell = well(text(T::background) + QStringLiteral(" color"),
                                               inspector::textBackgroundColorBinding(e));
        backgroundWell.visible = on.get();
        m_rows << uncaptioned(
            text(T::background),
            {toggle(text(T::background), text(T::background), on), backgroundWell});
        colorRow(T::color);
        shadowRow();
    }

    if (tool == Tool::enumeration) {
        m_rows << row(text(T::fill),
                      {well(text(T::fill), inspector::enumerationFillColorBinding(e))});
        watchColor(
            "defaultEnumerationFillColor", &EditorState::defaultEnumerationFillColor, [editor] {
                saveEnumerationFillColor(editor->defaults(), editor->defaultEnumerationFillColor);
            });
        InspectorControl reset{
            .kind = Kind::button, .name = text(T::resetNumber), .title = text(T::resetNumber)};
        reset.press = [editor] { editor->resetEnumerationNumber(); };
        m_rows << uncaptioned(text(T::resetNumber), {reset});
    }

    if (tool == Tool::marker)
        m_rows << row(text(T::color), {well(text(T::color), inspector::markerColorBinding(e))});

    if (isLineTool(tool)) {
        lineWidthRow();
        colorRow(T::lineColor);
        if (tool == Tool::rectangle || tool == Tool::circle) {
            const Binding<bool> fill = inspector::fillEnabledBinding(e);
            InspectorControl fillWell =
                well(text(T::fill) + QStringLiteral(" color"), inspector::fillColorBinding(e));
            fillWell.enabled = fill.get();
            m_rows << uncaptioned(text(T::fill),
                                  {toggle(text(T::fill), text(T::fill), fill), fillWell});
            watchBool("defaultFillEnabled", &EditorState::defaultFillEnabled, shapeDefaults);
            watchColor("defaultFillColor", &EditorState::defaultFillColor, shapeDefaults);
        }
        whiteOutlineRow();
        if (tool == Tool::arrow) {
            const std::function<void()> arrowheads = [editor] { editor->saveToolSettings(); };
            m_rows << row(text(T::tail),
                          {segments(text(T::tail), inspector::tailArrowheadBinding(e),
                                    {{S::minus, ArrowheadStyle::none},
                                     {S::triangleLeft, ArrowheadStyle::open},
                                     {S::triangleLeftFill, ArrowheadStyle::filled}})});
            m_rows << row(text(T::tip),
                          {segments(text(T::tip), inspector::tipArrowheadBinding(e),
                                    {{S::minus, ArrowheadStyle::none},
                                     {S::triangleRight, ArrowheadStyle::open},
                                     {S::triangleRightFill, ArrowheadStyle::filled}})});
            m_watches << Watch{QStringLiteral("defaultTailArrowhead"),
                               [editor] { return rawValue(editor->defaultTailArrowhead); },
                               arrowheads};
            m_watches << Watch{QStringLiteral("defaultTipArrowhead"),
                               [editor] { return rawValue(editor->defaultTipArrowhead); },
                               arrowheads};
        }
        if (tool == Tool::rectangle) {
            InspectorControl cross =
                toggle(text(T::cross), text(T::cross), inspector::rectangleCrossBinding(e));
            cross.help = text(T::crossHelp);
            m_rows << uncaptioned(text(T::cross), {cross});
            watchBool("defaultShowsRectangleCross", &EditorState::defaultShowsRectangleCross,
                      shapeDefaults);
        }
        if (tool == Tool::highlight) {
            m_rows << row(
                text(T::shape),
                {segments(text(T::shape), inspector::highlightShapeBinding(e), clipShapes)});
            Binding<double> dim{[editor] { return editor->highlightDim(); },
                                [editor](const double& v) { editor->setHighlightDim(v); }};
            InspectorControl c = slider(text(T::dim), dim, 0, 1, 0.1);
            c.width = 100;
            m_rows << row(text(T::dim), {c});
        }
    }

    if (tool == Tool::image) {
        // An image item reached by selecting it: its outline, its picture and its clip.
        whiteOutlineRow();
        InspectorControl choose{
            .kind = Kind::button, .name = text(T::chooseImage), .title = text(T::chooseImage)};
        QPointer<AnnotationViewModel> vm = m_vm;
        choose.press = [vm] {
            if (vm)
                vm->chooseImageAnnotationFile();
        };
        InspectorControl paste{.kind = Kind::button,
                               .name = text(T::pasteFromClipboard),
                               .title = text(T::pasteFromClipboard)};
        paste.press = [vm] {
            if (vm)
                vm->pasteImageAnnotationFromPasteboard();
        };
        m_rows << uncaptioned(text(T::image), {choose, paste});
        InspectorRow clip =
            row(text(T::clipShape),
                {segments(text(T::clipShape), inspector::imageClipShapeBinding(e), clipShapes)});
        clip.spacingBefore = 8;
        m_rows << clip;
        InspectorControl o =
            slider(text(T::opacity), inspector::imageOpacityBinding(e), 0.05, 1, 0.05);
        o.width = 100;
        o.valueText = T::percentage(o.value.toDouble());
        InspectorRow opacity = row(text(T::opacity), {o});
        opacity.spacingBefore = 8;
        m_rows << opacity;
    }

    if (tool == Tool::blur || tool == Tool::pixelate) {
        const QString caption = text(tool == Tool::blur ? T::blur : T::pixelation);
        m_rows << row(caption, {slider(caption, inspector::pixelationBinding(e), 0, 25, 5)});
        watchNumber("defaultPixelation", &EditorState::defaultPixelation, shapeDefaults);
    }

    if (tool == Tool::magnify)
        m_rows << row(text(T::zoom),
                      {slider(text(T::zoom), inspector::magnificationBinding(e), 1.1, 3.6, 0.5)});

    if (isShadowTool(tool))
        shadowRow();
}

} // namespace sv
