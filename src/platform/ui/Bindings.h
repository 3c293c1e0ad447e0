#pragma once

// Binding a widget to a model property: the widget shows the property's value now and after
// every change signal, and an input widget writes each edit back at once. Each helper takes the
// model, the property's getter and its change signal (and, for inputs, its setter); the
// connection lives as long as the widget.
//
//   bindText(title, model, &AboutViewModel::appName, &AboutViewModel::appNameChanged);
//   bindLineEdit(name, model, &CreateSafeViewModel::filename, &CreateSafeViewModel::setFilename,
//                &CreateSafeViewModel::filenameChanged);

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

namespace sv {

// Calls `apply` now and on every `changed` of `model`, while `target` lives.
template <class Model, class Signal, class Apply>
void bindProperty(QObject* target, Model* model, Signal changed, Apply apply) {
    apply();
    QObject::connect(model, changed, target, apply);
}

// A label's, a button's or any widget with setText's text.
template <class Widget, class Model, class Getter, class Signal>
void bindText(Widget* widget, Model* model, Getter get, Signal changed) {
    bindProperty(widget, model, changed, [widget, model, get] { widget->setText((model->*get)()); });
}

template <class Model, class Getter, class Signal>
void bindEnabled(QWidget* widget, Model* model, Getter get, Signal changed) {
    bindProperty(widget, model, changed, [widget, model, get] { widget->setEnabled((model->*get)()); });
}

template <class Model, class Getter, class Signal>
void bindVisible(QWidget* widget, Model* model, Getter get, Signal changed) {
    bindProperty(widget, model, changed, [widget, model, get] { widget->setVisible((model->*get)()); });
}

template <class Model, class Getter, class Signal>
void bindToolTip(QWidget* widget, Model* model, Getter get, Signal changed) {
    bindProperty(widget, model, changed, [widget, model, get] { widget->setToolTip((model->*get)()); });
}

template <class Model, class Getter, class Signal>
void bindPlaceholder(QLineEdit* edit, Model* model, Getter get, Signal changed) {
    bindProperty(edit, model, changed, [edit, model, get] { edit->setPlaceholderText((model->*get)()); });
}

// A check box or toggle button, both ways: the model's value shows, every toggle is set on it.
template <class Model, class Getter, class Setter, class Signal>
void bindChecked(QAbstractButton* button, Model* model, Getter get, Setter set, Signal changed) {
    bindProperty(button, model, changed, [button, model, get] {
        if (button->isChecked() != (model->*get)())
            button->setChecked((model->*get)());
    });
    QObject::connect(button, &QAbstractButton::toggled, model, [model, set](bool on) { (model->*set)(on); });
}

// A line edit, both ways: every edit is set on the model, a change of the model shows (without
// moving the cursor when the text is already that).
template <class Model, class Getter, class Setter, class Signal>
void bindLineEdit(QLineEdit* edit, Model* model, Getter get, Setter set, Signal changed) {
    bindProperty(edit, model, changed, [edit, model, get] {
        const QString value = (model->*get)();
        if (edit->text() != value)
            edit->setText(value);
    });
    QObject::connect(edit, &QLineEdit::textChanged, model,
                     [model, set](const QString& text) { (model->*set)(text); });
}

} // namespace sv
