#pragma once

// The auto-redact card of the inspector and the run behind it, for one editor. The categories and
// the custom rules are the editor's; every change is stored at once. A run reads the picture with
// the text recognizer on a worker thread while the canvas shows its busy overlay, then adds one
// blur or pixelate item per found place that the visible effect items do not cover yet, as one
// undo step. What the run ended with (a failure, nothing new, a changed picture, a rule that took
// too long) is the card's status line.
//
// The model lives as long as its editor (a child of the editor's view model, found or made by
// forEditor); when the editor goes during a run the recognition is cancelled and its result
// dropped. Main thread only.

#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/model/AutoRedactSettings.h"
#include "annotation/model/redaction/TextRecognizer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class AutoRedactRuleSheetModel;

class AutoRedactPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString header READ header CONSTANT)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QStringList categoryTitles READ categoryTitles CONSTANT)
    Q_PROPERTY(QList<bool> categories READ categories NOTIFY changed)
    Q_PROPERTY(bool rulesEmpty READ rulesEmpty NOTIFY rulesChanged)
    Q_PROPERTY(QString runTitle READ runTitle NOTIFY changed)
    Q_PROPERTY(QString runHelp READ runHelp NOTIFY changed)
    Q_PROPERTY(bool runEnabled READ runEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)

public:
    using RecognizerFactory = std::function<std::unique_ptr<TextRecognizer>()>;

    // The editor's card model, made on first use.
    static AutoRedactPanelModel* forEditor(AnnotationViewModel* editor);
    ~AutoRedactPanelModel() override;

    // The recognizer of later runs; `unavailable` is the reason a run cannot start (the engine or
    // its language data is missing), shown as the run button's help. Tesseract unless replaced.
    void setRecognizer(RecognizerFactory make, std::optional<QString> unavailable = std::nullopt);

    QString header() const;
    QString description() const;
    QStringList categoryTitles() const;
    // The six toggles in their order on screen (URLs before UUIDs and IPv4 addresses).
    QList<bool> categories() const;
    const QList<AutoRedactCustomRule>& rules() const;
    bool rulesEmpty() const { return rules().isEmpty(); }
    // A rule row's title: the rule's own, or "Untitled rule" when it is empty.
    static QString ruleTitle(const AutoRedactCustomRule& rule);

    bool canRun() const; // a category on, or an enabled rule with a valid pattern
    QString runTitle() const;
    QString runHelp() const;
    bool runEnabled() const;
    bool busy() const;
    QString status() const { return m_status; }
    bool statusIsError() const { return m_statusIsError; }
    // The strength new items get: the selected blur or pixelate item's, else the default.
    double effectStrength() const;

    Q_INVOKABLE void setCategory(int index, bool on);
    Q_INVOKABLE void setRuleEnabled(const QUuid& id, bool on);
    Q_INVOKABLE void removeRule(const QUuid& id);
    // Replaces the first rule with the rule's id in place, or appends it; the list is stored.
    void upsertRule(const AutoRedactCustomRule& rule);
    // The rule sheet (the editor's sheet kind, which the window presents): adding, or editing
    // the rule with that id.
    Q_INVOKABLE void addRule();
    Q_INVOKABLE void editRule(const QUuid& id);
    // The sheet for the editor's open sheet kind (none while none is open), owned by the caller;
    // its save goes to upsertRule and its closing clears the open kind.
    AutoRedactRuleSheetModel* makeSheet();

    // Starts a run when one may start (blur or pixelate tool, not busy, the picture loaded, a
    // category or a valid rule on).
    Q_INVOKABLE void run();

    // The found places, in canvas points, applied as a run's result: nothing when the picture
    // changed since the run started (`generation`), else the new items as one undo step.
    void applyResult(const QList<QRectF>& found, Tool tool, double strength, quint64 generation);

Q_SIGNALS:
    void changed();
    void rulesChanged();
    // A run ended (its status is set).
    void runFinished();

private:
    explicit AutoRedactPanelModel(AnnotationViewModel* editor);
    void setStatus(const QString& text, bool error);
    void storeRules(QList<AutoRedactCustomRule> rules);
    std::optional<QString> unavailableReason() const;

    QPointer<AnnotationViewModel> m_vm;
    RecognizerFactory m_make;
    mutable std::optional<std::optional<QString>> m_unavailable; // asked once
    bool m_replaced = false;
    QString m_status;
    bool m_statusIsError = false;
    CancelToken m_cancel;
};

} // namespace sv
