#include "annotation/editor/ui/InspectorSidebar.h"

#include "annotation/canvas/ui/ColorWell.h"
#include "annotation/editor/ui/AnnotationFontSizeField.h"
#include "annotation/editor/ui/InspectorGlyphs.h"
#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace sv {

namespace {

using Kind = InspectorControl::Kind;

// The platform's padding around the column: the reserved width less the column and the divider.
constexpr int kPadding = 16;
constexpr int kSegmentWidth = 28;

int sliderSteps(const InspectorControl& c) {
    return c.step > 0 ? int(std::lround((c.maximum - c.minimum) / c.step)) : 100;
}
int sliderIndex(const InspectorControl& c, double value) {
    if (!std::isfinite(value))
        return 0;
    const double step = c.step > 0 ? c.step : (c.maximum - c.minimum) / 100;
    return std::clamp(int(std::lround((value - c.minimum) / step)), 0, sliderSteps(c));
}

QString shapeOf(const QList<InspectorRow>& rows) {
    QString shape;
    for (const InspectorRow& r : rows) {
        shape += r.name + u'|';
        for (const InspectorControl& c : r.controls)
            shape += QString::number(int(c.kind)) + c.name + u',';
        shape += u'\n';
    }
    return shape;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

QString InspectorSidebar::objectNameFor(const QString& controlName) {
    QString name = QStringLiteral("inspector");
    for (const QChar c : controlName)
        if (c.isLetterOrNumber())
            name += c;
    return name;
}

InspectorSidebar::InspectorSidebar(InspectorModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("inspectorSidebar"));
    model->setParent(this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    outer->addWidget(divider);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("inspectorColumn"));
    column->setAutoFillBackground(true);
    column->setBackgroundRole(QPalette::Window);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    columnLayout->setSpacing(0);
    m_scroll = new QScrollArea(column);
    m_scroll->setObjectName(QStringLiteral("inspectorScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedWidth(InspectorModel::kColumnWidth);
    columnLayout->addWidget(m_scroll, 1);
    m_layersSlot = new QWidget(column);
    m_layersSlot->setObjectName(QStringLiteral("inspectorLayersSlot"));
    auto* layers = new QVBoxLayout(m_layersSlot);
    layers->setContentsMargins(InspectorModel::kRowInset, 8, InspectorModel::kRowInset, 0);
    layers->setSpacing(8);
    columnLayout->addWidget(m_layersSlot);
    outer->addWidget(column, 1);

    connect(model, &InspectorModel::rowsChanged, this, &InspectorSidebar::sync);
    rebuild();
}

void InspectorSidebar::setAutoRedactPanel(std::function<QWidget*(QWidget* slot)> make) {
    m_makeAutoRedact = std::move(make);
    if (m_autoRedactSlot && m_makeAutoRedact)
        m_autoRedactSlot->layout()->addWidget(m_makeAutoRedact(m_autoRedactSlot));
}

void InspectorSidebar::sync() {
    // The crop tool has no rows of its own: its panel's slot alone tells it from the pointer's.
    const bool slotsChanged = m_model->cropSlotShown() != !m_cropSlot.isNull() ||
                              m_model->backgroundSlotShown() != !m_backgroundSlot.isNull() ||
                              m_model->autoRedactSlotShown() != !m_autoRedactSlot.isNull();
    if (shapeOf(m_model->rows()) != m_shape || slotsChanged) {
        rebuild();
        return;
    }
    qsizetype i = 0;
    for (const InspectorRow& r : m_model->rows())
        for (const InspectorControl& c : r.controls)
            if (i < m_updates.size())
                m_updates.at(i++)(c);
    m_layersSlot->setVisible(m_model->layersSlotShown());
}

void InspectorSidebar::rebuild() {
    if (m_stampPicker)
        m_stampPicker->close();
    m_updates.clear();
    m_shape = shapeOf(m_model->rows());
    if (m_content) {
        // The old rows go on a later turn (this may run inside one of their signals); a field
        // that loses its focus on the way out commits nothing to the new rows.
        QWidget* old = m_scroll->takeWidget();
        m_rebuilding = true;
        if (QWidget* focus = QApplication::focusWidget(); focus && old->isAncestorOf(focus))
            focus->clearFocus();
        old->hide();
        m_rebuilding = false;
        old->deleteLater();
    }
    m_backgroundSlot = nullptr;
    m_autoRedactSlot = nullptr;
    m_cropSlot = nullptr;
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("inspectorContent"));
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(InspectorModel::kRowInset, 0, InspectorModel::kRowInset,
                               InspectorModel::kBottomInset);
    m_rows->setSpacing(0);
    const auto slot = [this](const char* name) {
        auto* w = new QWidget(m_content);
        w->setObjectName(QString::fromLatin1(name));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        return w;
    };
    bool first = true;
    for (const InspectorRow& r : m_model->rows()) {
        if (!first)
            m_rows->addSpacing(r.spacingBefore);
        first = false;
        m_rows->addWidget(makeRow(r));
        if (r.header && m_model->backgroundSlotShown()) {
            m_backgroundSlot = slot("inspectorBackgroundSlot");
            m_rows->addSpacing(16);
            m_rows->addWidget(m_backgroundSlot);
        }
    }
    if (m_model->autoRedactSlotShown()) {
        m_autoRedactSlot = slot("inspectorAutoRedactSlot");
        m_rows->addSpacing(10);
        m_rows->addWidget(m_autoRedactSlot);
        if (m_makeAutoRedact)
            m_autoRedactSlot->layout()->addWidget(m_makeAutoRedact(m_autoRedactSlot));
    }
    if (m_model->cropSlotShown()) {
        m_cropSlot = slot("inspectorCropSlot");
        m_rows->addWidget(m_cropSlot);
    }
    m_rows->addStretch(1);
    m_scroll->setWidget(m_content);
    m_layersSlot->setVisible(m_model->layersSlotShown());
    Q_EMIT slotsRebuilt();
}

QWidget* InspectorSidebar::makeRow(const InspectorRow& r) {
    auto* w = new QWidget(m_content);
    w->setObjectName(objectNameFor(r.name) + QStringLiteral("Row"));
    // Buttons of their own (the picture's sources) stand one under the other: side by side
    // their titles would not fit the column.
    bool buttons = r.caption.isEmpty() && r.controls.size() > 1;
    for (const InspectorControl& c : r.controls)
        buttons = buttons && c.kind == Kind::button;
    if (buttons) {
        auto* column = new QVBoxLayout(w);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        for (const InspectorControl& c : r.controls)
            column->addWidget(makeControl(c, false), 0, Qt::AlignLeft);
        return w;
    }
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    if (r.header) {
        auto* header = new QLabel(r.caption, w);
        QFont font = header->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.1);
        header->setFont(font);
        row->addWidget(header);
        return w;
    }
    const bool captioned = !r.caption.isEmpty();
    if (captioned) {
        auto* caption = new QLabel(r.caption, w);
        caption->setFixedWidth(InspectorModel::kCaptionWidth);
        row->addWidget(caption);
    }
    bool spaced = false;
    for (qsizetype i = 0; i < r.controls.size(); ++i) {
        const InspectorControl& c = r.controls.at(i);
        const bool fills = (c.kind == Kind::slider && c.width == 0) || c.kind == Kind::menu;
        // A captioned row puts its controls at the trailing edge; a row led by its toggle puts
        // what follows the toggle there.
        if (!spaced && !fills &&
            ((captioned && i == 0) ||
             (!captioned && i == 1 && r.controls.at(0).kind == Kind::toggle))) {
            row->addStretch(1);
            spaced = true;
        }
        row->addWidget(makeControl(c, captioned), fills ? 1 : 0);
        if (fills)
            spaced = true;
    }
    if (!spaced)
        row->addStretch(1);
    return w;
}

QWidget* InspectorSidebar::makeControl(const InspectorControl& control, bool captioned) {
    InspectorModel* model = m_model;
    const QString name = control.name;
    const QColor ink = palette().color(QPalette::WindowText);
    QWidget* made = nullptr;
    std::function<void(const InspectorControl&)> update;

    switch (control.kind) {
    case Kind::slider: {
        auto* holder = new QWidget(m_content);
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        auto* slider = new QSlider(Qt::Horizontal, holder);
        slider->setObjectName(objectNameFor(name));
        slider->setRange(0, sliderSteps(control));
        slider->setPageStep(1);
        // A framed slider keeps its width unless the column is narrower than its row.
        if (control.width > 0) {
            slider->setMaximumWidth(control.width);
            slider->setMinimumWidth(control.width / 2);
        }
        l->addWidget(slider, 1);
        QLabel* caption = nullptr;
        if (!control.valueText.isEmpty()) {
            caption = new QLabel(holder);
            caption->setObjectName(objectNameFor(name) + QStringLiteral("Value"));
            caption->setForegroundRole(QPalette::PlaceholderText);
            QFont small = caption->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            small.setStyleHint(QFont::Monospace);
            caption->setFont(small);
            l->addWidget(caption);
        }
        const double minimum = control.minimum;
        const double step = control.step;
        connect(slider, &QSlider::valueChanged, model,
                [model, name, minimum, step](int i) { model->set(name, minimum + i * step); });
        update = [slider, caption](const InspectorControl& c) {
            const int i = sliderIndex(c, c.value.toDouble());
            if (slider->value() != i) {
                const QSignalBlocker block(slider);
                slider->setValue(i);
            }
            slider->setEnabled(c.enabled);
            if (caption)
                caption->setText(c.valueText);
        };
        made = holder;
        break;
    }
    case Kind::stepper: {
        auto* holder = new QWidget(m_content);
        holder->setObjectName(objectNameFor(name));
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* up = new QToolButton(holder);
        up->setObjectName(objectNameFor(name) + QStringLiteral("Up"));
        up->setArrowType(Qt::UpArrow);
        up->setFixedSize(16, 11);
        auto* down = new QToolButton(holder);
        down->setObjectName(objectNameFor(name) + QStringLiteral("Down"));
        down->setArrowType(Qt::DownArrow);
        down->setFixedSize(16, 11);
        l->addWidget(up);
        l->addWidget(down);
        auto value = std::make_shared<double>(control.value.toDouble());
        connect(up, &QToolButton::clicked, model,
                [model, name, value] { model->set(name, *value + 1); });
        connect(down, &QToolButton::clicked, model,
                [model, name, value] { model->set(name, *value - 1); });
        update = [up, down, value](const InspectorControl& c) {
            *value = c.value.toDouble();
            up->setEnabled(c.enabled && *value < c.maximum);
            down->setEnabled(c.enabled && *value > c.minimum);
        };
        made = holder;
        break;
    }
    case Kind::well: {
        auto* well = new ColorWell(m_content);
        well->setObjectName(objectNameFor(name));
        connect(well, &ColorWell::colorPicked, model,
                [model, name](const Rgba& c) { model->setColor(name, c); });
        update = [well](const InspectorControl& c) {
            well->setColor(c.color);
            well->setEnabled(c.enabled);
            well->setVisible(c.visible);
        };
        made = well;
        break;
    }
    case Kind::toggle: {
        QAbstractButton* button = nullptr;
        if (captioned) {
            // The style buttons: a letter in its own style.
            auto* tool = new QToolButton(m_content);
            tool->setText(control.title);
            QFont font = tool->font();
            font.setPointSize(13);
            font.setBold(control.bold);
            font.setItalic(control.italic);
            font.setUnderline(control.underline);
            tool->setFont(font);
            tool->setFixedSize(26, 22);
            button = tool;
        } else {
            button = new QCheckBox(control.title, m_content);
        }
        button->setObjectName(objectNameFor(name));
        button->setCheckable(true);
        button->setToolTip(control.help);
        connect(button, &QAbstractButton::toggled, model,
                [model, name](bool on) { model->set(name, on); });
        update = [button](const InspectorControl& c) {
            if (button->isChecked() != c.value.toBool()) {
                const QSignalBlocker block(button);
                button->setChecked(c.value.toBool());
            }
            button->setEnabled(c.enabled);
        };
        made = button;
        break;
    }
    case Kind::segments: {
        auto* holder = new QWidget(m_content);
        holder->setObjectName(objectNameFor(name));
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* group = new QButtonGroup(holder);
        group->setExclusive(true);
        QList<QToolButton*> buttons;
        for (qsizetype i = 0; i < control.options.size(); ++i) {
            const InspectorOption& o = control.options.at(i);
            auto* b = new QToolButton(holder);
            b->setObjectName(objectNameFor(name) + QString::number(i));
            b->setCheckable(true);
            b->setIcon(inspectorGlyph(o.symbol, ink));
            b->setFixedSize(kSegmentWidth, 22);
            b->setAccessibleName(o.symbol);
            group->addButton(b, int(i));
            l->addWidget(b);
            buttons << b;
        }
        const QList<InspectorOption> options = control.options;
        connect(group, &QButtonGroup::idClicked, model, [model, name, options](int id) {
            if (id >= 0 && id < options.size())
                model->set(name, options.at(id).value);
        });
        update = [buttons](const InspectorControl& c) {
            for (qsizetype i = 0; i < buttons.size() && i < c.options.size(); ++i) {
                const QSignalBlocker block(buttons.at(i));
                buttons.at(i)->setChecked(sameValue(c.options.at(i).value, c.value));
                buttons.at(i)->setEnabled(c.enabled);
            }
        };
        made = holder;
        break;
    }
    case Kind::menu: {
        auto* menu = new QComboBox(m_content);
        menu->setObjectName(objectNameFor(name));
        // As wide as the row leaves, however long the entries are.
        menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        menu->setMinimumContentsLength(6);
        menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QList<QVariant> values;
        for (const InspectorOption& o : control.options) {
            if (o.divider) {
                menu->insertSeparator(menu->count());
                values << QVariant();
                continue;
            }
            menu->addItem(o.title);
            values << o.value;
        }
        connect(menu, &QComboBox::activated, model, [model, name, values](int i) {
            if (i >= 0 && i < values.size() && values.at(i).isValid())
                model->set(name, values.at(i));
        });
        update = [menu, values](const InspectorControl& c) {
            for (qsizetype i = 0; i < values.size(); ++i)
                if (values.at(i).isValid() && values.at(i).toString() == c.value.toString() &&
                    menu->currentIndex() != i) {
                    const QSignalBlocker block(menu);
                    menu->setCurrentIndex(int(i));
                }
            menu->setEnabled(c.enabled);
        };
        made = menu;
        break;
    }
    case Kind::field: {
        auto* field = new AnnotationFontSizeField(
            control.title,
            [this, model, name](const QString& text) {
                if (!m_rebuilding)
                    model->set(name, text);
            },
            m_content);
        field->setObjectName(objectNameFor(name));
        field->edit()->setObjectName(objectNameFor(name) + QStringLiteral("Edit"));
        update = [field](const InspectorControl& c) { field->setSizeText(c.value.toString()); };
        made = field;
        break;
    }
    case Kind::button: {
        QAbstractButton* button = nullptr;
        if (!control.options.isEmpty()) {
            // The stamp: its symbol on a small button that opens the picker.
            auto* tool = new QToolButton(m_content);
            tool->setIconSize(QSize(22, 16));
            tool->setFixedSize(control.width > 0 ? control.width : 31, 20);
            button = tool;
            update = [tool, ink](const InspectorControl& c) {
                tool->setIcon(symbolicons::icon(c.symbol, ink));
                tool->setEnabled(c.enabled);
            };
            connect(tool, &QToolButton::clicked, this, [this, tool, name] {
                if (const InspectorControl* c = m_model->control(name))
                    openStampPicker(tool, *c);
            });
        } else {
            button = new QPushButton(control.title, m_content);
            connect(button, &QAbstractButton::clicked, model,
                    [model, name] { model->press(name); });
            update = [button](const InspectorControl& c) { button->setEnabled(c.enabled); };
        }
        button->setObjectName(objectNameFor(name));
        button->setToolTip(control.help);
        made = button;
        break;
    }
    }
    if (update) {
        update(control);
        m_updates << update;
    }
    return made;
}

void InspectorSidebar::openStampPicker(QWidget* anchor, const InspectorControl& control) {
    if (m_stampPicker)
        m_stampPicker->close();
    m_model->setStampPickerShown(true);
    auto* picker = new QFrame(this, Qt::Popup);
    picker->setObjectName(QStringLiteral("inspectorStampPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(picker);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(2);
    const QColor ink = palette().color(QPalette::WindowText);
    const QString name = control.name;
    InspectorModel* model = m_model;
    constexpr int kColumns = 6;
    for (qsizetype i = 0; i < control.options.size(); ++i) {
        const QString symbol = control.options.at(i).value.toString();
        auto* b = new QToolButton(picker);
        b->setObjectName(QStringLiteral("inspectorStamp_") + symbol);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setChecked(symbol == control.symbol);
        b->setIcon(symbolicons::icon(symbol, ink));
        b->setIconSize(QSize(20, 20));
        b->setFixedSize(30, 30);
        b->setAccessibleName(symbol);
        connect(b, &QToolButton::clicked, picker, [picker, model, name, symbol] {
            model->set(name, symbol);
            picker->close();
        });
        grid->addWidget(b, int(i / kColumns), int(i % kColumns));
    }
    connect(picker, &QObject::destroyed, model, [model] { model->setStampPickerShown(false); });
    m_stampPicker = picker;
    picker->adjustSize();
    picker->move(anchor->mapToGlobal(QPoint(anchor->width() - picker->width(), anchor->height())));
    picker->show();
}

} // namespace sv
