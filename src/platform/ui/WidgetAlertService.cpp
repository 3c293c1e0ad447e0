#include "platform/ui/WidgetAlertService.h"

#include "platform/ui/DialogButtonOrder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace sv {

namespace {

QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
    case AlertStyle::Informational:
        return QMessageBox::Information;
    case AlertStyle::Critical:
        return QMessageBox::Critical;
    case AlertStyle::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// The visible top-level window of that name (a window-opener name is its object name).
QWidget* windowNamed(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// A read-only text that is selected whole when clicked, to be copied.
class SelectAllLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        selectAll();
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        selectAll();
    }
};

// The widgets put between the box's texts and its buttons, in the text's column: the box lays
// out its own parts (texts, suppression check box, buttons) and puts the buttons last.
void placeAboveButtons(QMessageBox* box, const QList<QWidget*>& widgets) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* buttonBox = box->findChild<QDialogButtonBox*>();
    if (!grid || widgets.isEmpty())
        return;
    int textColumn = 1;
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        int row = 0, rowSpan = 0, columnSpan = 0;
        if (const int at = grid->indexOf(label); at >= 0)
            grid->getItemPosition(at, &row, &textColumn, &rowSpan, &columnSpan);
    }
    int row = grid->rowCount();
    if (const int at = buttonBox ? grid->indexOf(buttonBox) : -1; at >= 0) {
        int column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(buttonBox);
    }
    const int columns = grid->columnCount();
    for (QWidget* w : widgets)
        grid->addWidget(w, row++, textColumn, 1, std::max(1, columns - textColumn));
    if (buttonBox)
        grid->addWidget(buttonBox, row + 1, 0, 1, columns);
    // A little room between the last field and the buttons.
    grid->setRowMinimumHeight(row, 8);
}

} // namespace

WidgetAlertService::~WidgetAlertService() {
    if (m_box) {
        m_box->disconnect();
        delete m_box.data();
    }
}

bool WidgetAlertService::install() {
    if (isHeadlessEnvironment())
        return false;
    setShared(std::make_shared<WidgetAlertService>());
    return true;
}

void WidgetAlertService::present(const Alert& alert) {
    // Transient for its window (modal to it alone), and gone with it.
    QWidget* owner = windowNamed(alert.window);
    auto* box =
        new QMessageBox(iconFor(alert.style), QString(), alert.title, QMessageBox::NoButton, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(alert.identifier);
    box->setInformativeText(alert.text);
    QList<QPushButton*> buttons;
    for (int i = 0; i < alert.buttons.size(); ++i) {
        const QString& title = alert.buttons.at(i);
        // Roles only decide where the box places a button; the alert names the default one, a
        // "Cancel" button answers the Escape key.
        const bool cancel = i > 0 && isCancelButton(title);
        auto role = i == 0 ? QMessageBox::AcceptRole
                           : (cancel ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        QPushButton* button = box->addButton(title, role);
        if (cancel)
            box->setEscapeButton(button);
        buttons << button;
    }
    box->setDefaultButton(buttons.value(alert.defaultButton, buttons.value(0)));
    buttonorder::apply(box->findChild<QDialogButtonBox*>());
    if (!alert.suppressionText.isEmpty())
        box->setCheckBox(new QCheckBox(alert.suppressionText, box));
    // What the alert asks for goes between its texts and its buttons, in this order.
    QList<QWidget*> extras;
    QLineEdit* field = nullptr;
    if (!alert.secureFieldPlaceholder.isEmpty()) {
        // A password field, its entry masked.
        field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("secureField"));
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(alert.secureFieldPlaceholder);
    } else if (!alert.textFieldPlaceholder.isEmpty()) {
        // A text field holding its first value, all of it selected.
        field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("textField"));
        field->setPlaceholderText(alert.textFieldPlaceholder);
        field->setText(alert.textFieldValue);
        field->selectAll();
    }
    if (field) {
        field->setMinimumWidth(260);
        extras << field;
    }

    QComboBox* choices = nullptr;
    if (!alert.choices.isEmpty()) {
        // A non-editable list of 300 × 26 with its entry preselected.
        choices = new QComboBox(box);
        choices->setObjectName(QStringLiteral("choices"));
        choices->addItems(alert.choices);
        choices->setCurrentIndex(
            std::clamp(alert.selectedChoice, 0, int(alert.choices.size()) - 1));
        choices->setMinimumWidth(300);
        extras << choices;
    }
    if (!alert.selectableTexts.isEmpty()) {
        auto* list = new QWidget(box);
        list->setObjectName(QStringLiteral("selectableTexts"));
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        for (const QString& text : alert.selectableTexts) {
            auto* line = new SelectAllLineEdit(list);
            line->setText(text);
            line->setReadOnly(true);
            line->setCursorPosition(0);
            line->setMinimumWidth(250);
            column->addWidget(line);
        }
        extras << list;
    }
    placeAboveButtons(box, extras);
    std::function<void()> followField;
    if (field) {
        // Return answers with the affirmative button once the field holds something; with the
        // field empty it presses nothing (neither a refusal nor an empty answer).
        QPushButton* affirmative = buttons.value(0);
        const auto follow = [buttons, affirmative, field] {
            const bool typed = !field->text().isEmpty();
            for (QPushButton* b : buttons)
                b->setDefault(typed && b == affirmative);
        };
        QObject::connect(field, &QLineEdit::textChanged, box, follow);
        followField = follow;
    }

    // A box that goes with its window never finishes: it answers as its window's close button
    // would, with the Escape button or the last one.
    QObject::connect(box, &QObject::destroyed, [this, box, alert, buttons] {
        if (m_showing != box)
            return;
        m_showing = nullptr;
        AlertResponse response;
        response.buttonIndex = static_cast<int>(buttons.size()) - 1;
        for (int i = 0; i < buttons.size(); ++i)
            if (isCancelButton(alert.buttons.value(i)))
                response.buttonIndex = i;
        response.buttonTitle = alert.buttons.value(response.buttonIndex);
        finishLater(response);
    });
    QObject::connect(box, &QMessageBox::finished, box, [this, box, buttons, alert, field, choices] {
        // A box closed by the window manager has no clicked button: that answers like Escape
        // would, or with the last button (the least committal one), never with the default.
        QAbstractButton* clicked = box->clickedButton();
        int index = static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(clicked)));
        if (index < 0) {
            index =
                static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box->escapeButton())));
            if (index < 0)
                index = static_cast<int>(buttons.size()) - 1;
        }
        AlertResponse response;
        response.buttonIndex = index;
        response.buttonTitle = alert.buttons.value(index);
        response.suppressed = box->checkBox() && box->checkBox()->isChecked();
        if (field)
            response.fieldText = field->text();
        if (choices)
            response.choiceIndex = choices->currentIndex();
        m_box = nullptr;
        m_showing = nullptr;
        finish(response);
    });
    m_box = box;
    m_showing = box;
    // A field is what the alert asks for: typing goes there at once.
    if (field)
        field->setFocus();
    box->open();
    if (field) {
        field->setFocus();
        // The dialog picks a default of its own when it shows; the field decides.
        followField();
    }
    box->raise();
    box->activateWindow();
}

} // namespace sv
