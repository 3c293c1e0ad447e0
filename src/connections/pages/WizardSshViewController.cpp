#include "connections/pages/WizardSshViewController.h"

#include "connections/pages/FieldRules.h"
#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"

namespace sv {

PageDescriptor sshPageDescriptor(const QString& identifier) {
    using namespace pagefields;
    const bool legacy = identifier == QLatin1String("WizardSCP");
    const bool sftp = identifier == QLatin1String("WizardSFTP");

    PageDescriptor d;
    d.identifier = identifier;
    d.uploadMethod = legacy ? QStringLiteral("scp")
                     : sftp ? QStringLiteral("sftp")
                            : QStringLiteral("scp-new");
    d.title = legacy ? pagetexts::scpLegacyTitle()
              : sftp ? pagetexts::sftpTitle()
                     : pagetexts::scpTitle();
    d.subtitle = pagetexts::sshSubtitle();
    if (!legacy)
        d.helpPath = sftp ? QStringLiteral("/set-up-an-upload-connection/sftp.html")
                          : QStringLiteral("/set-up-an-upload-connection/scp.html");
    d.placeholdersHelp = !legacy;

    PageField path = text(QStringLiteral("path"), pagetexts::path(), QStringLiteral("savePath"),
                          pagetexts::pathPlaceholder());
    // SFTP adds the trailing "/" first; the field shows the path again only when a "~" was
    // replaced (so an appended "/" alone is stored, not shown).
    path.normalise = [sftp](const QString& typed, const QVariantMap& form, bool* show) {
        const QString value = sftp ? fieldrules::withTrailingSlash(typed) : typed;
        if (!value.contains(QLatin1Char('~')))
            return value;
        *show = true;
        return fieldrules::expandTilde(value, form.value(QStringLiteral("username")).toString());
    };
    PageField url = text(QStringLiteral("url"), pagetexts::urlToPath(), QStringLiteral("url"),
                         pagetexts::urlPlaceholder());
    url.normalise = [](const QString& typed, const QVariantMap&, bool* show) {
        const QString value = fieldrules::withHttpScheme(typed);
        *show = value != typed;
        return value;
    };

    d.fields = {text(QStringLiteral("hostname"), pagetexts::host(), QStringLiteral("hostname"),
                     pagetexts::hostPlaceholder()),
                text(QStringLiteral("username"), pagetexts::username(), QStringLiteral("username")),
                secret(QStringLiteral("password"), pagetexts::passwordOrPassphrase()),
                path,
                url,
                sshKeyFile(QStringLiteral("privateKey"), pagetexts::privateKey(),
                           QStringLiteral("privateKeyBookmarkUrl"), pagetexts::selectPrivateKey(),
                           pagetexts::selectPrivateKeyMessage())};
    if (legacy)
        d.fields << sshKeyFile(QStringLiteral("publicKey"), pagetexts::publicKey(),
                               QStringLiteral("publicKeyBookmarkUrl"), pagetexts::selectPublicKey(),
                               pagetexts::selectPublicKeyMessage());
    d.required = {QStringLiteral("hostname"), QStringLiteral("username"), QStringLiteral("path"),
                  QStringLiteral("url")};
    d.recordName = nameAt(QStringLiteral("username"), QStringLiteral("hostname"));
    return d;
}

} // namespace sv
