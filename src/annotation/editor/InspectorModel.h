#pragma once

// The inspector column of the annotation editor, as data: for the selected tool, its rows in
// order, each with its caption and its controls (kind, range and step, value, enabled state,
// help text). Rebuilt from the editor after every change; a control's edit goes through its
// binding (the selected item when it fits, else the tool's default) and records no undo entry.
//
// Rows that remember a default for the next editor watch that default while they are shown: when
// it changes (by an edit here or anywhere else in the editor) the row stores the tool settings.
// A default changed while its row is not shown is not stored by that row.
//
// The widget draws what this says; svtool reads and edits it without a display. Main thread only.

#include "annotation/canvas/Rgba.h"
#include "annotation/editor/AnnotationViewModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace sv {

struct InspectorOption {
    QString title{};  // a menu entry's or a toggle's title; empty for a symbol segment
    QString symbol{}; // a segment's symbol name
    QVariant value{}; // what choosing it writes (the raw value of a choice, or a number)
    bool divider = false;
};

struct InspectorControl {
    enum class Kind { slider, well, toggle, segments, menu, field, stepper, button };
    Kind kind = Kind::slider;
    QString name{};  // how it is addressed: the row's caption for its main control
    QString title{}; // shown on a toggle or a button
    // A slider's, stepper's or field's number, a toggle's state, a segment's or menu entry's
    // value, a field's text; a well shows `color`.
    QVariant value{};
    Rgba color{};
    bool enabled = true;
    bool visible = true;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    QList<InspectorOption> options{};
    QString help{};
    QString valueText{}; // the caption after a slider (the opacity's percentage)
    QString symbol{};    // a button's symbol (the stamp)
    int width = 0;       // a fixed width in points; 0: what is left of the row
    // Bold, italic and underline titles.
    bool bold = false;
    bool italic = false;
    bool underline = false;

    std::function<void(const QVariant&)> write{};
    std::function<void(const Rgba&)> writeColor{};
    std::function<void()> press{};
};

struct InspectorRow {
    QString name{};    // what the row is listed as
    QString caption{}; // the 75-point caption; empty: the row starts with its control
    bool header = false;
    int spacingBefore = 16; // from the row above
    QList<InspectorControl> controls{};
};

class InspectorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY rowsChanged)
    Q_PROPERTY(QStringList rowNames READ rowNames NOTIFY rowsChanged)
    Q_PROPERTY(bool stampPickerShown READ stampPickerShown WRITE setStampPickerShown NOTIFY
                   stampPickerShownChanged)
    Q_PROPERTY(bool layersSlotShown READ layersSlotShown NOTIFY rowsChanged)
    Q_PROPERTY(bool autoRedactSlotShown READ autoRedactSlotShown NOTIFY rowsChanged)
    Q_PROPERTY(bool backgroundSlotShown READ backgroundSlotShown NOTIFY rowsChanged)
    Q_PROPERTY(bool cropSlotShown READ cropSlotShown NOTIFY rowsChanged)

public:
    explicit InspectorModel(AnnotationViewModel* editor, QObject* parent = nullptr);

    // The column's content width and the caption column, in points.
    static constexpr int kColumnWidth = 220;
    static constexpr int kCaptionWidth = 75;
    static constexpr int kRowInset = 12;
    static constexpr int kBottomInset = 20;

    bool shown() const { return m_tool != Tool::pointer; }
    const QList<InspectorRow>& rows() const { return m_rows; }
    // The row names, in order.
    QStringList rowNames() const;
    // The control of that name (or the main control of the row with that caption), if shown.
    const InspectorControl* control(const QString& name) const;

    // What stays for other panels: the layers below the column while there are items, the
    // auto-redaction card in the effect section, the backdrop section and the crop panel.
    bool layersSlotShown() const { return m_layersSlot; }
    bool autoRedactSlotShown() const { return m_tool == Tool::blur || m_tool == Tool::pixelate; }
    bool backgroundSlotShown() const { return m_tool == Tool::background; }
    bool cropSlotShown() const { return m_tool == Tool::crop; }

    bool stampPickerShown() const;
    void setStampPickerShown(bool shown);

    // An edit of a shown control: a number, a state, a choice's raw value or a field's text; a
    // well takes a colour string or a colour. Returns an error text, or empty.
    QString set(const QString& name, const QVariant& value);
    QString setColor(const QString& name, const Rgba& color);
    // A button.
    QString press(const QString& name);

    // Rebuilds the rows from the editor and stores the watched defaults that changed.
    void refresh();

Q_SIGNALS:
    void rowsChanged();
    void stampPickerShownChanged();

private:
    struct Watch {
        QString key;
        std::function<QString()> observe;
        std::function<void()> store;
    };
    void build();
    void runWatches();
    template <typename Change> void edit(Change change);

    QPointer<AnnotationViewModel> m_vm;
    Tool m_tool = Tool::pointer;
    bool m_layersSlot = false;
    QList<InspectorRow> m_rows;
    QList<Watch> m_watches;
    QHash<QString, QString> m_watched; // the last value each shown row's watch saw
    bool m_refreshing = false;
};

} // namespace sv
