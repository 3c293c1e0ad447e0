#pragma once

// The fields that several connection pages share, as descriptor rows (WizardFormViewController).

#include "connections/pages/WizardFormViewController.h"

namespace sv::pagefields {

PageField text(const QString& name, const QString& label, const QString& recordKey,
               const QString& placeholder = {});
PageField secret(const QString& name, const QString& label, SecretKind kind = SecretKind::Primary);
PageField check(const QString& name, const QString& label, const QString& recordKey,
                bool initial = false);
PageField choice(const QString& name, const QString& label, const QString& recordKey,
                 QList<PageChoiceRow> rows, const QString& noChoice = {});
// A key file chosen through the file panel in ~/.ssh/, hidden files shown.
PageField sshKeyFile(const QString& name, const QString& label, const QString& recordKey,
                     const QString& panelTitle, const QString& panelMessage);

// The new record's name: the form's values of `first` and `second` joined by "@".
std::function<QString(const QVariantMap&)> nameAt(const QString& first, const QString& second);
// The new record's name: the form's value of `field`.
std::function<QString(const QVariantMap&)> nameOf(const QString& field);

} // namespace sv::pagefields
