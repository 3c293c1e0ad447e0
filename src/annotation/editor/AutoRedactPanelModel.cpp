#include "annotation/editor/AutoRedactPanelModel.h"

#include "annotation/editor/AutoRedactRuleSheetModel.h"
#include "annotation/editor/AutoRedactTexts.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "annotation/model/redaction/RedactionCoverage.h"
#include "annotation/model/redaction/SensitiveTextDetector.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace sv {

namespace {

namespace T = autoredacttexts;

QString text(const char* t) {
    return QString::fromUtf8(t);
}

// The options' fields in the toggles' order.
bool AutoRedactMatchOptions::*const kCategoryFields[] = {
    &AutoRedactMatchOptions::creditCard,     &AutoRedactMatchOptions::phoneNumbers,
    &AutoRedactMatchOptions::emailAddresses, &AutoRedactMatchOptions::urls,
    &AutoRedactMatchOptions::uuids,          &AutoRedactMatchOptions::ipv4Addresses};

bool isEffectTool(Tool t) {
    return t == Tool::blur || t == Tool::pixelate;
}

} // namespace

AutoRedactPanelModel* AutoRedactPanelModel::forEditor(AnnotationViewModel* editor) {
    if (auto* existing =
            editor->findChild<AutoRedactPanelModel*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new AutoRedactPanelModel(editor);
}

AutoRedactPanelModel::AutoRedactPanelModel(AnnotationViewModel* editor)
    : QObject(editor)
    , m_vm(editor)
    , m_make([] { return textrecognizers::tesseract(); }) {
    connect(editor, &AnnotationViewModel::changed, this, &AutoRedactPanelModel::changed);
}

AutoRedactPanelModel::~AutoRedactPanelModel() {
    // The recognition still running ends early; its result finds no model and is dropped.
    m_cancel.cancel();
}

void AutoRedactPanelModel::setRecognizer(RecognizerFactory make,
                                         std::optional<QString> unavailable) {
    m_make = std::move(make);
    m_unavailable = unavailable;
    Q_EMIT changed();
}

std::optional<QString> AutoRedactPanelModel::unavailableReason() const {
    if (!m_unavailable)
        m_unavailable = textrecognizers::tesseractUnavailableReason();
    return *m_unavailable;
}

QString AutoRedactPanelModel::header() const {
    return text(T::header);
}

QString AutoRedactPanelModel::description() const {
    return T::description(m_vm->editor().selectedTool);
}

QStringList AutoRedactPanelModel::categoryTitles() const {
    return T::categoryTitles();
}

QList<bool> AutoRedactPanelModel::categories() const {
    QList<bool> out;
    const AutoRedactMatchOptions& o = m_vm->editor().autoRedactMatchOptions;
    for (bool AutoRedactMatchOptions::*field : kCategoryFields)
        out << o.*field;
    return out;
}

const QList<AutoRedactCustomRule>& AutoRedactPanelModel::rules() const {
    return m_vm->editor().autoRedactCustomRules;
}

QString AutoRedactPanelModel::ruleTitle(const AutoRedactCustomRule& rule) {
    return rule.title.isEmpty() ? text(T::untitledRule) : rule.title;
}

bool AutoRedactPanelModel::canRun() const {
    const EditorState& e = m_vm->editor();
    return autoredact::canRun(e.autoRedactMatchOptions, e.autoRedactCustomRules);
}

QString AutoRedactPanelModel::runTitle() const {
    return T::runTitle(m_vm->editor().selectedTool);
}

QString AutoRedactPanelModel::runHelp() const {
    if (!canRun())
        return text(T::cannotRun);
    if (const std::optional<QString> reason = unavailableReason())
        return *reason;
    return T::runHelp(m_vm->editor().selectedTool);
}

bool AutoRedactPanelModel::runEnabled() const {
    return !busy() && canRun() && !unavailableReason();
}

bool AutoRedactPanelModel::busy() const {
    return m_vm->editor().autoRedactBusy;
}

double AutoRedactPanelModel::effectStrength() const {
    EditorState& e = m_vm->editor();
    if (e.selectedAnnotationID)
        if (const ShapeAnnotation* item = e.annotation(*e.selectedAnnotationID))
            if (isEffectTool(item->shape))
                return item->pixelation;
    return e.defaultPixelation;
}

void AutoRedactPanelModel::setStatus(const QString& text, bool error) {
    m_status = text;
    m_statusIsError = error;
    Q_EMIT changed();
}

void AutoRedactPanelModel::setCategory(int index, bool on) {
    if (index < 0 || index >= int(std::size(kCategoryFields)))
        return;
    m_vm->edit([index, on](EditorState& e) {
        AutoRedactMatchOptions options = e.autoRedactMatchOptions;
        options.*kCategoryFields[index] = on;
        e.autoRedactMatchOptions = options;
        autoredact::saveMatchOptions(e.defaults(), options);
    });
}

void AutoRedactPanelModel::storeRules(QList<AutoRedactCustomRule> rules) {
    m_vm->edit([&rules](EditorState& e) {
        e.autoRedactCustomRules = std::move(rules);
        autoredact::saveCustomRules(e.defaults(), e.autoRedactCustomRules);
    });
    Q_EMIT rulesChanged();
}

void AutoRedactPanelModel::setRuleEnabled(const QUuid& id, bool on) {
    QList<AutoRedactCustomRule> list = rules();
    for (AutoRedactCustomRule& r : list)
        if (r.id == id) {
            r.isEnabled = on;
            storeRules(std::move(list));
            return;
        }
}

void AutoRedactPanelModel::removeRule(const QUuid& id) {
    QList<AutoRedactCustomRule> list = rules();
    if (list.removeIf([&id](const AutoRedactCustomRule& r) { return r.id == id; }) > 0)
        storeRules(std::move(list));
}

void AutoRedactPanelModel::upsertRule(const AutoRedactCustomRule& rule) {
    QList<AutoRedactCustomRule> list = rules();
    const auto it = std::find_if(list.begin(), list.end(), [&rule](const AutoRedactCustomRule& r) {
        return r.id == rule.id;
    });
    if (it != list.end())
        *it = rule;
    else
        list << rule;
    storeRules(std::move(list));
}

void AutoRedactPanelModel::addRule() {
    m_vm->openCustomRuleSheet(std::nullopt);
}

void AutoRedactPanelModel::editRule(const QUuid& id) {
    m_vm->openCustomRuleSheet(id);
}

AutoRedactRuleSheetModel* AutoRedactPanelModel::makeSheet() {
    const std::optional<AutoRedactCustomRuleSheetKind> kind = m_vm->editor().autoRedactCustomSheet;
    if (!kind)
        return nullptr;
    std::optional<AutoRedactCustomRule> existing;
    if (kind->editID)
        for (const AutoRedactCustomRule& r : rules())
            if (r.id == *kind->editID) {
                existing = r;
                break;
            }
    QPointer<AutoRedactPanelModel> self(this);
    auto* sheet =
        new AutoRedactRuleSheetModel(*kind, existing, [self](const AutoRedactCustomRule& r) {
            if (self)
                self->upsertRule(r);
        });
    connect(sheet, &AutoRedactRuleSheetModel::closeRequested, this, [self] {
        if (self && self->m_vm)
            self->m_vm->edit([](EditorState& e) { e.autoRedactCustomSheet.reset(); });
    });
    return sheet;
}

void AutoRedactPanelModel::run() {
    EditorState& e = m_vm->editor();
    const Tool tool = e.selectedTool;
    if (!isEffectTool(tool) || e.autoRedactBusy || !e.viewHasLoaded || !canRun())
        return;
    if (unavailableReason())
        return;
    const QImage image = e.nsImage;
    if (image.isNull())
        return;
    std::shared_ptr<TextRecognizer> recognizer = m_make ? m_make() : nullptr;
    if (!recognizer)
        return;
    const QSizeF size = e.originalImageSize;
    const AutoRedactMatchOptions options = e.autoRedactMatchOptions;
    const QList<AutoRedactCustomRule> rules = e.autoRedactCustomRules;
    const double strength = effectStrength();
    const quint64 generation = e.imageGeneration;
    m_status.clear();
    m_statusIsError = false;
    m_vm->edit([](EditorState& state) { state.autoRedactBusy = true; });

    const CancelToken cancel = m_cancel;
    QPointer<AutoRedactPanelModel> self(this);
    dispatch::global(dispatch::QoS::Default, [=] {
        Result<SensitiveTextResult> found =
            autoredact::detectSensitiveRects(image, size, options, rules, *recognizer, cancel);
        dispatch::main([self, cancel, found = std::move(found), tool, strength, generation] {
            if (!self || cancel.isCancelled())
                return;
            if (!found) {
                self->m_vm->edit([](EditorState& state) { state.autoRedactBusy = false; });
                SV_LOG_WARNING(QStringLiteral("Auto-redaction: %1").arg(found.error().message));
                self->setStatus(T::recognitionFailed(found.error().message), true);
                Q_EMIT self->runFinished();
                return;
            }
            QList<QRectF> rects;
            for (const SensitiveBox& box : found->boxes)
                rects << box.rect;
            self->applyResult(rects, tool, strength, generation);
            if (!found->timedOut.isEmpty()) {
                QStringList lines;
                for (const QString& title : found->timedOut)
                    lines << T::ruleTimedOut(title);
                self->setStatus(lines.join(u'\n'), true);
            }
            Q_EMIT self->runFinished();
        });
    });
}

void AutoRedactPanelModel::applyResult(const QList<QRectF>& found, Tool tool, double strength,
                                       quint64 generation) {
    EditorState& e = m_vm->editor();
    if (e.imageGeneration != generation) {
        m_vm->edit([](EditorState& state) { state.autoRedactBusy = false; });
        setStatus(text(T::imageChanged), true);
        return;
    }
    const QList<QRectF> fresh = autoredact::newRedactionRects(found, e.annotations);
    m_vm->edit([&fresh, tool, strength](EditorState& state) {
        state.autoRedactBusy = false;
        if (fresh.isEmpty())
            return;
        state.pushUndoSnapshot();
        for (const QRectF& r : fresh) {
            ShapeAnnotation a;
            a.shape = tool;
            a.origin = r.topLeft();
            a.size = r.size();
            a.lineWidth = state.defaultLineWidth;
            a.borderColor = state.defaultBorderColor;
            a.fillEnabled = state.defaultFillEnabled;
            a.fillColor = state.defaultFillColor;
            a.pixelation = strength;
            a.magnification = state.defaultMagnification;
            a.shadow = state.defaultShadow;
            a.hasBorder = state.defaultHasBorder;
            state.annotations.append(a);
        }
        state.selectedAnnotationID.reset();
    });
    setStatus(fresh.isEmpty() ? text(T::nothingNew) : QString(), false);
}

} // namespace sv
