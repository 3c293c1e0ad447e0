#pragma once

// The sheet in which a custom redaction rule is added or edited: its name, its pattern, a sample
// text that is never stored, and the live preview of what the pattern matches in the sample.
// Save hands the finished rule on once, then the sheet closes; Cancel closes it with nothing
// handed on. Main thread only.

#include "annotation/model/AutoRedactSettings.h"
#include "platform/WindowModel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sv {

class AutoRedactRuleSheetModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString header READ header CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY patternChanged)
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY sampleChanged)
    Q_PROPERTY(QString previewError READ previewError NOTIFY previewChanged)
    Q_PROPERTY(QString previewHint READ previewHint NOTIFY previewChanged)
    Q_PROPERTY(QStringList previewRows READ previewRows NOTIFY previewChanged)
    Q_PROPERTY(QString previewMore READ previewMore NOTIFY previewChanged)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY previewChanged)

public:
    using OnSave = std::function<void(const AutoRedactCustomRule&)>;
    static constexpr QSize kMinimumSize{440, 540};

    // `existing` is the rule being edited (none when adding, or when it is no longer there).
    AutoRedactRuleSheetModel(AutoRedactCustomRuleSheetKind kind,
                             std::optional<AutoRedactCustomRule> existing, OnSave onSave,
                             QObject* parent = nullptr);

    QString header() const { return m_header; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    QString sample() const { return m_sample; }
    void setSample(const QString& sample);

    // One of: the error in red (ICU's, or the pattern being too slow), a hint in the secondary
    // colour ("Enter a regular expression." and the two empty states), or the match rows.
    QString previewError() const { return m_error; }
    QString previewHint() const { return m_hint; }
    QStringList previewRows() const { return m_rows; }
    QString previewMore() const { return m_more; }
    bool saveEnabled() const { return m_saveEnabled; }

    // The rule Save hands on (trimmed, "Custom rule" for an empty name).
    AutoRedactCustomRule rule() const;
    // Save hands the rule on and closes; Cancel closes. Only the first of them acts.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();
    bool finished() const { return m_finished; }

Q_SIGNALS:
    void nameChanged();
    void patternChanged();
    void sampleChanged();
    void previewChanged();

private:
    void updatePreview();

    QString m_header;
    std::optional<QUuid> m_existingID;
    bool m_preserveEnabled = true;
    OnSave m_onSave;
    bool m_finished = false; // saved or cancelled
    QString m_name;
    QString m_pattern;
    QString m_sample;
    QString m_error;
    QString m_hint;
    QStringList m_rows;
    QString m_more;
    bool m_saveEnabled = false;
};

} // namespace sv
