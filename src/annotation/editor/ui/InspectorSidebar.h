#pragma once

// The annotation editor's inspector column: a divider, then a scroll area 220 points wide with the
// rows of the InspectorModel (captions 75 wide, rows 16 apart), then the slot of the layers
// panel. It draws the rows the model gives and hands every edit to the model; while the rows
// keep their shape (the same tool, a change of value or selection) the controls are updated in
// place, so a drag or a typed size is not interrupted. Controls carry object names
// ("inspectorLineWidth", "inspectorSize", …) for the ui tests. Qt's scroll areas have no
// rubber-band scrolling and its controls no focus effect to switch off, so the column needs
// neither.

#include "annotation/editor/InspectorModel.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace sv {

class InspectorSidebar : public QWidget {
    Q_OBJECT
public:
    // Takes the model.
    explicit InspectorSidebar(InspectorModel* model, QWidget* parent = nullptr);

    InspectorModel* model() const { return m_model; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Where the other panels go: the layers below the column, the auto-redaction card, the
    // backdrop section and the crop panel inside it.
    QWidget* layersSlot() const { return m_layersSlot; }
    QWidget* autoRedactSlot() const { return m_autoRedactSlot; }
    QWidget* backgroundSlot() const { return m_backgroundSlot; }
    QWidget* cropSlot() const { return m_cropSlot; }
    // What fills the auto-redaction slot each time the column makes it.
    void setAutoRedactPanel(std::function<QWidget*(QWidget* slot)> make);
    // The stamp picker while it is open.
    QFrame* stampPicker() const { return m_stampPicker; }

    // "inspector" and the control's name without spaces and punctuation.
    static QString objectNameFor(const QString& controlName);

Q_SIGNALS:
    // The column was made anew: the backdrop and crop slots are new, empty widgets.
    void slotsRebuilt();

private:
    void sync();
    void rebuild();
    QWidget* makeRow(const InspectorRow& row);
    QWidget* makeControl(const InspectorControl& control, bool captioned);
    void openStampPicker(QWidget* anchor, const InspectorControl& control);

    InspectorModel* m_model;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_content;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_layersSlot = nullptr;
    bool m_rebuilding = false;
    QPointer<QWidget> m_autoRedactSlot;
    std::function<QWidget*(QWidget*)> m_makeAutoRedact;
    QPointer<QWidget> m_backgroundSlot;
    QPointer<QWidget> m_cropSlot;
    QPointer<QFrame> m_stampPicker;
    QString m_shape; // the rows' names and kinds the controls were made for
    QList<std::function<void(const InspectorControl&)>> m_updates;
};

} // namespace sv
