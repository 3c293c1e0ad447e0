#pragma once

// Small controls of the older settings panes bound to their model's properties: a check box, a
// pop-up (-1 shows no item) and a sheet opened on the pane's window.

#include "platform/ui/Bindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QStringList>

namespace sv::panecontrols {

template <class Model, class Getter, class Setter, class Signal>
QCheckBox* check(const QString& name, const QString& title, const QString& accessible, Model* model,
                 Getter get, Setter set, Signal changed, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible.isEmpty() ? title : accessible);
    bindProperty(box, model, changed, [box, model, get] {
        if (box->isChecked() != (model->*get)())
            box->setChecked((model->*get)());
    });
    // Only the user's clicks store: a refresh from the model stores nothing.
    QObject::connect(box, &QCheckBox::clicked, model, [model, set](bool on) { (model->*set)(on); });
    return box;
}

template <class Model, class Getter, class Setter, class Signal>
QComboBox* popUp(const QString& name, const QStringList& items, const QString& accessible,
                 Model* model, Getter get, Setter set, Signal changed, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setAccessibleName(accessible);
    bindProperty(combo, model, changed, [combo, model, get] {
        if (combo->currentIndex() != (model->*get)())
            combo->setCurrentIndex((model->*get)());
    });
    QObject::connect(combo, &QComboBox::activated, model,
                     [model, set](int index) { (model->*set)(index); });
    return combo;
}

// Shows `sheet` window-modal on its parent, in place of the one shown before (`current`).
inline void openSheet(QPointer<QDialog>& current, QDialog* sheet) {
    if (current)
        current->close();
    current = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

inline void endSheet(QPointer<QDialog>& current) {
    if (QDialog* sheet = current) {
        current = nullptr;
        sheet->close();
    }
}

} // namespace sv::panecontrols
