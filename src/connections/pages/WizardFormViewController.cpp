#include "connections/pages/WizardFormViewController.h"

#include "connections/wizard/WizardHooks.h"
#include "platform/BrowserService.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace sv {

namespace {

const QString kMask = QStringLiteral("********");

bool isText(PageField::Kind kind) {
    return kind == PageField::Kind::Text || kind == PageField::Kind::Secret ||
           kind == PageField::Kind::KeyFile;
}

QVariant emptyValue(const PageField& f) {
    if (f.initial.isValid())
        return f.initial;
    switch (f.kind) {
    case PageField::Kind::Check:
        return false;
    case PageField::Kind::Choice:
        return -1;
    default:
        return QString();
    }
}

} // namespace

const PageField* PageDescriptor::field(const QString& name) const {
    for (const PageField& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

WizardFormViewController::WizardFormViewController(PageDescriptor descriptor, QObject* parent)
    : WizardManageConnectionViewController(descriptor.identifier, descriptor.uploadMethod, parent)
    , m_descriptor(std::move(descriptor)) {
    for (const PageField& f : m_descriptor.fields)
        m_values.insert(f.name, emptyValue(f));
}

QVariant WizardFormViewController::field(const QString& name) const {
    return m_values.value(name);
}

bool WizardFormViewController::setField(const QString& name, const QVariant& value) {
    const PageField* f = m_descriptor.field(name);
    if (!f)
        return false;
    QVariant next;
    switch (f->kind) {
    case PageField::Kind::Check:
        if (value.typeId() != QMetaType::Bool)
            return false;
        next = value.toBool();
        break;
    case PageField::Kind::Choice: {
        // A row index, or a row's name or value.
        bool isNumber = false;
        int row = value.typeId() == QMetaType::QString ? -2 : value.toInt(&isNumber);
        if (value.typeId() == QMetaType::QString)
            for (int i = 0; i < f->rows.size(); ++i)
                if (f->rows.at(i).name == value.toString() ||
                    f->rows.at(i).value == value.toString()) {
                    row = i;
                    break;
                }
        if ((!isNumber && row == -2) || row < -1 || row >= f->rows.size())
            return false;
        next = row;
        break;
    }
    default:
        if (!value.canConvert<QString>() || value.typeId() == QMetaType::Bool)
            return false;
        next = value.toString();
        break;
    }
    if (m_values.value(name) != next) {
        m_values.insert(name, next);
        Q_EMIT formChanged();
    }
    return true;
}

QVariantMap WizardFormViewController::shownFields() const {
    QVariantMap shown = m_values;
    for (const PageField& f : m_descriptor.fields)
        if (f.kind == PageField::Kind::Secret && !m_values.value(f.name).toString().isEmpty())
            shown.insert(f.name, kMask);
    return shown;
}

QVariantList WizardFormViewController::choices() const {
    QVariantList out;
    for (const PageField& f : m_descriptor.fields) {
        if (f.kind != PageField::Kind::Choice)
            continue;
        QVariantList rows;
        for (const PageChoiceRow& row : f.rows)
            rows << QVariantMap{{QStringLiteral("name"), row.name},
                                {QStringLiteral("value"), row.value}};
        out << QVariantMap{{QStringLiteral("field"), f.name}, {QStringLiteral("rows"), rows}};
    }
    return out;
}

QStringList WizardFormViewController::disabledFields() const {
    QStringList out;
    for (const PageField& f : m_descriptor.fields)
        if (f.enabled && !f.enabled(m_values))
            out << f.name;
    return out;
}

QString WizardFormViewController::fileTitle(const QString& name) const {
    const PageField* f = m_descriptor.field(name);
    if (!f)
        return {};
    QString path = m_values.value(name).toString();
    if (path.isEmpty())
        path = dict::getString(connection(), f->recordKey);
    return path.isEmpty() ? f->label : QFileInfo(path).fileName();
}

QVariantMap WizardFormViewController::fileTitles() const {
    QVariantMap out;
    for (const PageField& f : m_descriptor.fields)
        if (f.kind == PageField::Kind::KeyFile)
            out.insert(f.name, fileTitle(f.name));
    return out;
}

void WizardFormViewController::chooseFile(const QString& name) {
    const PageField* f = m_descriptor.field(name);
    if (!f || f->kind != PageField::Kind::KeyFile)
        return;
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = f->panelTitle;
    request.message = f->panelMessage;
    request.startFolder = f->panelFolder.startsWith(QLatin1Char('~'))
                              ? QDir::homePath() + f->panelFolder.mid(1)
                              : f->panelFolder;
    request.suffixes = f->panelSuffixes;
    request.showHidden = true;
    request.window = QStringLiteral("wizard");
    ++m_choosing;
    Q_EMIT formChanged();
    QPointer<WizardFormViewController> page(this);
    FilePanel::shared()->present(request, [page, name](const QString& path) {
        if (!page)
            return;
        --page->m_choosing;
        page->fileChosen(name, path);
        Q_EMIT page->formChanged();
    });
}

void WizardFormViewController::fileChosen(const QString& name, const QString& path) {
    if (path.isEmpty())
        return;
    SV_LOG_INFO(QStringLiteral("URL: %1").arg(path));
    const PageField* f = m_descriptor.field(name);
    if (!connection().isEmpty()) {
        Dict record = connection();
        record.insert(f->recordKey, path);
        setConnection(record);
        m_values.insert(name, QString());
    } else {
        m_values.insert(name, path);
    }
    SV_LOG_INFO(QStringLiteral("Key file: %1").arg(QFileInfo(path).fileName()));
}

void WizardFormViewController::clearFile(const QString& name) {
    const PageField* f = m_descriptor.field(name);
    if (!f || f->kind != PageField::Kind::KeyFile)
        return;
    if (!connection().isEmpty()) {
        Dict record = connection();
        record.remove(f->recordKey);
        setConnection(record);
    }
    m_values.insert(name, QString());
    Q_EMIT formChanged();
}

void WizardFormViewController::showConnection() {
    const Dict& record = connection();
    for (const PageField& f : m_descriptor.fields) {
        switch (f.kind) {
        case PageField::Kind::Text: {
            const QString value = dict::getString(record, f.recordKey);
            m_values.insert(f.name, value.isEmpty() && f.initialWhenEmpty ? emptyValue(f) : value);
            break;
        }
        case PageField::Kind::Secret:
            m_values.insert(f.name, storedSecret(f.secretKind));
            break;
        case PageField::Kind::Check:
            m_values.insert(f.name, dict::getBool(record, f.recordKey));
            break;
        case PageField::Kind::Choice: {
            // The first row whose value is exactly the stored one; none when no row has it.
            const QString stored = dict::getString(record, f.recordKey);
            int row = -1;
            for (int i = 0; !stored.isEmpty() && i < f.rows.size(); ++i)
                if (f.rows.at(i).value == stored) {
                    row = i;
                    break;
                }
            m_values.insert(f.name, row);
            break;
        }
        case PageField::Kind::KeyFile:
            m_values.insert(f.name, QString()); // nothing pending; the title shows the record's
            break;
        }
    }
}

bool WizardFormViewController::validateInput() {
    QList<MissingField> missing;
    for (const QString& name : m_descriptor.required) {
        // A key file counts when one waits for the save or the record already has one.
        const PageField* f = m_descriptor.field(name);
        const bool stored = f && f->kind == PageField::Kind::KeyFile &&
                            !dict::getString(connection(), f->recordKey).isEmpty();
        if (!stored && m_values.value(name).toString().isEmpty())
            missing << MissingField{name, f ? f->label : QString()};
    }
    if (!missing.isEmpty()) {
        QStringList names;
        for (const MissingField& f : missing)
            names << f.control;
        showMissingNamed(names);
        return false;
    }
    if (m_descriptor.validate && !m_descriptor.validate(m_values))
        return false;
    return true;
}

void WizardFormViewController::showMissingNamed(const QStringList& names) {
    QList<MissingField> missing;
    for (const QString& name : names) {
        const PageField* f = m_descriptor.field(name);
        missing << MissingField{name, f ? f->label : QString()};
    }
    // In the order the form shows them.
    std::stable_sort(missing.begin(), missing.end(), [this](const auto& a, const auto& b) {
        return fieldIndex(a.control) < fieldIndex(b.control);
    });
    showMissingFields(missing);
}

int WizardFormViewController::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_descriptor.fields.size(); ++i)
        if (m_descriptor.fields.at(i).name == name)
            return i;
    return int(m_descriptor.fields.size());
}

QString WizardFormViewController::choiceValue(const PageField& f) const {
    const int row = m_values.value(f.name).toInt();
    if (row >= 0 && row < f.rows.size())
        return f.rows.at(row).value;
    if (!f.noChoice.isEmpty())
        return f.noChoice;
    return f.rows.isEmpty() ? QString() : f.rows.first().value;
}

void WizardFormViewController::save() {
    // Normalise in the order the fields come; a rule sees the form as normalised so far.
    QVariantMap stored = m_values;
    bool shown = false;
    for (const PageField& f : m_descriptor.fields) {
        if (!f.normalise || !isText(f.kind))
            continue;
        bool show = false;
        const QString value = f.normalise(stored.value(f.name).toString(), stored, &show);
        stored.insert(f.name, value);
        if (show) {
            m_values.insert(f.name, value);
            shown = true;
        }
    }
    const QString name = m_descriptor.recordName ? m_descriptor.recordName(stored) : QString();
    Dict& record = recordForSave(name);
    for (const PageField& f : m_descriptor.fields) {
        switch (f.kind) {
        case PageField::Kind::Text:
            if (!f.recordKey.isEmpty())
                record.insert(f.recordKey, stored.value(f.name).toString());
            break;
        case PageField::Kind::Secret:
            break; // staged below, once the record has its key
        case PageField::Kind::Check:
            record.insert(f.recordKey, stored.value(f.name).toBool());
            break;
        case PageField::Kind::Choice:
            record.insert(f.recordKey, choiceValue(f));
            break;
        case PageField::Kind::KeyFile: {
            const QString pending = stored.value(f.name).toString();
            if (!pending.isEmpty()) {
                record.insert(f.recordKey, pending);
                m_values.insert(f.name, QString());
            }
            break;
        }
        }
    }
    for (const auto& [key, value] : m_descriptor.fixed)
        record.insert(key, value);
    for (const PageField& f : m_descriptor.fields)
        if (f.kind == PageField::Kind::Secret)
            stageSecret(stored.value(f.name).toString(), f.secretKind);
    if (shown)
        Q_EMIT formChanged();
}

QString WizardFormViewController::helpUrl() const {
    if (m_descriptor.helpPath.isEmpty())
        return WizardManageConnectionViewController::helpUrl();
    return knowledgeBaseArticle(m_descriptor.helpPath);
}

void WizardFormViewController::learnMorePlaceholders() {
    const QString url = knowledgeBaseArticle(
        m_descriptor.placeholdersPath.isEmpty()
            ? QStringLiteral("/set-up-an-upload-connection/upload-path-placeholders.html")
            : m_descriptor.placeholdersPath);
    if (const Status opened = browser::openUrl(url); !opened)
        SV_LOG_WARNING(QStringLiteral("Could not open %1: %2").arg(url, opened.error().message));
}

void WizardFormViewController::openWebsiteAction() {
    if (m_descriptor.websiteUrl.isEmpty())
        return;
    if (const Status opened = browser::openUrl(m_descriptor.websiteUrl); !opened)
        SV_LOG_WARNING(QStringLiteral("Could not open %1: %2")
                           .arg(m_descriptor.websiteUrl, opened.error().message));
}

} // namespace sv
