#include "connections/pages/WizardApiKeyViewController.h"

#include "connections/pages/FieldRules.h"
#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"

namespace sv {

namespace {

struct SingleKey {
    const char* identifier;
    const char* uploadMethod;
    QString (*title)();
    const char* helpPath; // nullptr: the base's article
};

const SingleKey kSingleKeys[] = {
    {"WizardImgbb", "imgbb", pagetexts::imgbbTitle, "imgbb"},
    {"WizardVgy", "vgy", pagetexts::vgyTitle, "vgy"},
    {"WizardLensdump", "lensdump", pagetexts::lensdumpTitle, "lensdump"},
    {"WizardHorizon", "horizon", pagetexts::horizonTitle, "horizon"},
    {"WizardWetransfer", "wetransfer", pagetexts::wetransferTitle, nullptr},
};

std::function<QString(const QVariantMap&)> fixedName(const QString& name) {
    return [name](const QVariantMap&) { return name; };
}

QString article(const char* path) {
    return QStringLiteral("/set-up-an-upload-connection/%1.html").arg(QString::fromLatin1(path));
}

} // namespace

PageDescriptor apiKeyPageDescriptor(const QString& identifier) {
    using namespace pagefields;
    PageDescriptor d;
    d.identifier = identifier;
    for (const SingleKey& k : kSingleKeys) {
        if (identifier != QLatin1String(k.identifier))
            continue;
        d.uploadMethod = QString::fromLatin1(k.uploadMethod);
        d.title = k.title();
        d.subtitle = pagetexts::apiKeySubtitle();
        if (k.helpPath)
            d.helpPath = article(k.helpPath);
        d.fields = {secret(QStringLiteral("apiKey"), pagetexts::apiKey())};
        d.required = {QStringLiteral("apiKey")};
        d.recordName = fixedName(d.title);
        if (d.uploadMethod == QLatin1String("wetransfer")) {
            d.websiteTitle = pagetexts::wetransferPortal();
            d.websiteUrl = QStringLiteral("https://developers.wetransfer.com/sign-up");
        }
        return d;
    }
    if (identifier == QLatin1String("WizardKDrive")) {
        d.uploadMethod = QStringLiteral("kdrive");
        d.title = pagetexts::kdriveTitle();
        d.subtitle = pagetexts::kdriveSubtitle();
        d.helpPath = article("kdrive");
        d.fields = {secret(QStringLiteral("apiKey"), pagetexts::apiToken()),
                    text(QStringLiteral("driveId"), pagetexts::driveId(), QStringLiteral("driveId"),
                         pagetexts::driveIdPlaceholder()),
                    text(QStringLiteral("folderName"), pagetexts::kdriveFolder(),
                         QStringLiteral("folderName"), pagetexts::kdriveDefaultFolder())};
        // The drive id and the token are checked by the page itself (validateInput).
        d.recordName = nameOf(QStringLiteral("folderName"));
        return d;
    }
    if (identifier == QLatin1String("WizardKoofr")) {
        d.uploadMethod = QStringLiteral("koofr");
        d.title = pagetexts::koofrTitle();
        d.subtitle = pagetexts::koofrSubtitle();
        d.helpPath = article("koofr");
        d.fields = {
            text(QStringLiteral("username"), pagetexts::username(), QStringLiteral("username")),
            secret(QStringLiteral("password"), pagetexts::appPassword())};
        d.required = {QStringLiteral("username"), QStringLiteral("password")};
        d.recordName = nameOf(QStringLiteral("username"));
        return d;
    }
    Q_ASSERT_X(false, "apiKeyPageDescriptor", "unknown page");
    return d;
}

bool WizardKDriveController::validateInput() {
    // The default folder stays even when the form is then refused.
    if (field(QStringLiteral("folderName")).toString().isEmpty())
        setField(QStringLiteral("folderName"), pagetexts::kdriveDefaultFolder());
    const QString typed = field(QStringLiteral("driveId")).toString();
    const bool tokenTyped = !field(QStringLiteral("apiKey")).toString().isEmpty();
    if (typed.isEmpty()) {
        QStringList missing{QStringLiteral("driveId")};
        if (!tokenTyped)
            missing << QStringLiteral("apiKey");
        showMissingNamed(missing);
        return false;
    }
    const bool link =
        typed.startsWith(QLatin1String("http")) || typed.contains(QLatin1String("ksuite"));
    const QString id = fieldrules::kDriveId(typed);
    setField(QStringLiteral("driveId"), id);
    const bool tokenGiven = !field(QStringLiteral("apiKey")).toString().isEmpty();
    if (!tokenGiven || (link && fieldrules::leadingNumber(id) == 0)) {
        QStringList missing;
        if (link && fieldrules::leadingNumber(id) == 0)
            missing << QStringLiteral("driveId");
        if (!tokenGiven)
            missing << QStringLiteral("apiKey");
        showMissingNamed(missing);
        return false;
    }
    return true;
}

} // namespace sv
