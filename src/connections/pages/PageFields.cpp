#include "connections/pages/PageFields.h"

namespace sv::pagefields {

PageField text(const QString& name, const QString& label, const QString& recordKey,
               const QString& placeholder) {
    PageField f;
    f.name = name;
    f.label = label;
    f.recordKey = recordKey;
    f.placeholder = placeholder;
    return f;
}

PageField secret(const QString& name, const QString& label, SecretKind kind) {
    PageField f;
    f.name = name;
    f.label = label;
    f.kind = PageField::Kind::Secret;
    f.secretKind = kind;
    return f;
}

PageField check(const QString& name, const QString& label, const QString& recordKey, bool initial) {
    PageField f;
    f.name = name;
    f.label = label;
    f.kind = PageField::Kind::Check;
    f.recordKey = recordKey;
    f.initial = initial;
    return f;
}

PageField choice(const QString& name, const QString& label, const QString& recordKey,
                 QList<PageChoiceRow> rows, const QString& noChoice) {
    PageField f;
    f.name = name;
    f.label = label;
    f.kind = PageField::Kind::Choice;
    f.recordKey = recordKey;
    f.rows = std::move(rows);
    f.noChoice = noChoice;
    return f;
}

PageField sshKeyFile(const QString& name, const QString& label, const QString& recordKey,
                     const QString& panelTitle, const QString& panelMessage) {
    PageField f;
    f.name = name;
    f.label = label;
    f.kind = PageField::Kind::KeyFile;
    f.recordKey = recordKey;
    f.panelTitle = panelTitle;
    f.panelMessage = panelMessage;
    f.panelFolder = QStringLiteral("~/.ssh/");
    return f;
}

std::function<QString(const QVariantMap&)> nameAt(const QString& first, const QString& second) {
    return [first, second](const QVariantMap& form) {
        return QStringLiteral("%1@%2").arg(form.value(first).toString(),
                                           form.value(second).toString());
    };
}

std::function<QString(const QVariantMap&)> nameOf(const QString& field) {
    return [field](const QVariantMap& form) { return form.value(field).toString(); };
}

} // namespace sv::pagefields
