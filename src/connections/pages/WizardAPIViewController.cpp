#include "connections/pages/WizardAPIViewController.h"

#include "connections/pages/FieldRules.h"
#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"
#include "connections/wizard/WizardHooks.h"
#include "connections/wizard/WizardTexts.h"
#include "platform/AlertService.h"

namespace sv {

namespace {

const QString kMultipart = QStringLiteral("multipart/form-data");

PageField::Normaliser trim() {
    return
        [](const QString& typed, const QVariantMap&, bool*) { return fieldrules::trimmed(typed); };
}

PageField::Normaliser trimLineBreaks() {
    return [](const QString& typed, const QVariantMap&, bool*) {
        return fieldrules::withoutEndLineBreaks(typed);
    };
}

PageField textOf(const char* name, const QString& label, const QString& placeholder = {}) {
    PageField f =
        pagefields::text(QString::fromLatin1(name), label, QString::fromLatin1(name), placeholder);
    f.normalise = trim();
    return f;
}

// An editable box: the user may type any value besides the ones offered.
PageField boxOf(const char* name, const QString& label, const QStringList& items) {
    PageField f = pagefields::text(QString::fromLatin1(name), label, QString::fromLatin1(name));
    f.items = items;
    f.initial = items.first();
    f.initialWhenEmpty = true;
    return f;
}

bool warn(const QString& title) {
    showWarning(QStringLiteral("wizard.api.invalid"), title, {}, {wizardtexts::ok()});
    return false;
}

// The checks after the required fields, on the texts as typed, in order.
bool validate(const QVariantMap& form) {
    if (!fieldrules::hasHttpPrefix(form.value(QStringLiteral("requestUrl")).toString()))
        return warn(pagetexts::requestUrlPrefix());
    const struct {
        const char* field;
        QString (*alert)();
    } json[] = {
        {"requestBody", pagetexts::invalidJsonBody},
        {"deleteBody", pagetexts::invalidJsonDeleteBody},
        {"requestHeader", pagetexts::invalidJsonHeader},
    };
    for (const auto& check : json) {
        const QString text = form.value(QString::fromLatin1(check.field)).toString();
        if (!text.isEmpty() && !fieldrules::isJsonObject(text))
            return warn(check.alert());
    }
    return true;
}

} // namespace

PageDescriptor apiPageDescriptor() {
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardAPI");
    d.uploadMethod = QStringLiteral("api");
    d.title = pagetexts::customApiTitle();
    d.subtitle = pagetexts::customApiSubtitle();
    d.helpPath = QStringLiteral("/set-up-an-upload-connection/custom-api.html");
    d.troubleshooting = true;

    PageField formField = textOf("requestFormField", pagetexts::requestFormField());
    formField.enabled = [](const QVariantMap& form) {
        return form.value(QStringLiteral("requestContentType")).toString().toLower() == kMultipart;
    };
    PageField user = textOf("basicUsername", pagetexts::basicUsername());
    user.normalise = trimLineBreaks();
    PageField password =
        pagefields::secret(QStringLiteral("basicPassword"), pagetexts::basicPassword());
    password.normalise = trimLineBreaks();
    d.fields = {
        textOf("requestUrl", pagetexts::requestUrl(), pagetexts::requestUrlPlaceholder()),
        boxOf("requestMethod", pagetexts::requestMethod(),
              {QStringLiteral("POST"), QStringLiteral("PUT"), QStringLiteral("PATCH")}),
        boxOf("requestContentType", pagetexts::requestContentType(),
              {kMultipart, QStringLiteral("application/octet-stream")}),
        formField,
        textOf("requestHeader", pagetexts::requestHeader(), pagetexts::jsonObjectPlaceholder()),
        textOf("requestBody", pagetexts::requestBody(), pagetexts::jsonObjectPlaceholder()),
        user,
        password,
        textOf("responseUrl", pagetexts::responseUrl(), pagetexts::responseUrlPlaceholder()),
        boxOf("responseContentType", pagetexts::responseContentType(),
              {QStringLiteral("JSON"), QStringLiteral("Text")}),
        textOf("deleteUrl", pagetexts::deleteUrl()),
        boxOf("deleteMethod", pagetexts::deleteMethod(),
              {QStringLiteral("DELETE"), QStringLiteral("GET"), QStringLiteral("POST"),
               QStringLiteral("Browser")}),
        textOf("deleteBody", pagetexts::deleteBody(), pagetexts::jsonObjectPlaceholder()),
        boxOf("fileTypes", pagetexts::fileTypes(),
              {QStringLiteral("All Files"), QStringLiteral("Images")}),
    };
    // The file field counts even while it is disabled.
    d.required = {QStringLiteral("requestUrl"), QStringLiteral("responseUrl"),
                  QStringLiteral("requestFormField")};
    d.validate = validate;
    d.recordName = pagefields::nameOf(QStringLiteral("requestUrl"));
    return d;
}

void WizardAPIViewController::troubleshooting() {
    wizardhooks::openDiagnostics();
}

} // namespace sv
