#include "annotation/editor/AutoRedactRuleSheetModel.h"

#include "annotation/editor/AutoRedactTexts.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "annotation/model/redaction/SensitiveTextDetector.h"

namespace sv {

namespace T = autoredacttexts;

AutoRedactRuleSheetModel::AutoRedactRuleSheetModel(AutoRedactCustomRuleSheetKind kind,
                                                   std::optional<AutoRedactCustomRule> existing,
                                                   OnSave onSave, QObject* parent)
    : WindowModel(parent)
    , m_header(QString::fromUtf8(kind.editID ? T::editCustomRule : T::newRule))
    , m_onSave(std::move(onSave)) {
    setWindowTitle(m_header);
    setInitialSize(QSize(480, 600));
    setKeepsGeometry(false);
    if (existing) {
        m_existingID = existing->id;
        m_preserveEnabled = existing->isEnabled;
        m_name = existing->title;
        m_pattern = existing->pattern;
    }
    updatePreview();
}

void AutoRedactRuleSheetModel::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void AutoRedactRuleSheetModel::setPattern(const QString& pattern) {
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    Q_EMIT patternChanged();
    updatePreview();
}

void AutoRedactRuleSheetModel::setSample(const QString& sample) {
    if (sample == m_sample)
        return;
    m_sample = sample;
    Q_EMIT sampleChanged();
    updatePreview();
}

void AutoRedactRuleSheetModel::updatePreview() {
    const autoredact::RegexPreview p = autoredact::previewMatches(m_pattern, m_sample);
    m_error.clear();
    m_hint.clear();
    m_rows.clear();
    m_more.clear();
    if (p.error) {
        m_error = *p.error;
    } else if (p.timedOut) {
        m_error = QString::fromUtf8(T::tooSlow);
    } else if (autoredact::trimmedPattern(m_pattern).isEmpty()) {
        m_hint = QString::fromUtf8(T::enterPattern);
    } else if (!p.matches.isEmpty()) {
        m_rows = p.matches;
        if (p.more > 0)
            m_more = T::moreMatches(p.more);
    } else {
        m_hint = QString::fromUtf8(m_sample.isEmpty() ? T::addSample : T::noMatches);
    }
    m_saveEnabled = autoredact::isValidPattern(m_pattern);
    Q_EMIT previewChanged();
}

AutoRedactCustomRule AutoRedactRuleSheetModel::rule() const {
    AutoRedactCustomRule r;
    if (m_existingID)
        r.id = *m_existingID;
    const QString title = autoredact::trimmedPattern(m_name);
    r.title = title.isEmpty() ? QString::fromUtf8(T::defaultRuleTitle) : title;
    r.pattern = autoredact::trimmedPattern(m_pattern);
    r.isEnabled = m_preserveEnabled;
    return r;
}

void AutoRedactRuleSheetModel::save() {
    if (!m_saveEnabled || m_finished)
        return;
    m_finished = true;
    if (m_onSave)
        m_onSave(rule());
    close();
}

void AutoRedactRuleSheetModel::cancel() {
    if (m_finished)
        return;
    m_finished = true;
    close();
}

} // namespace sv
