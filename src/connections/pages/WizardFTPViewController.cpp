#include "connections/pages/WizardFTPViewController.h"

#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"

namespace sv {

PageDescriptor ftpPageDescriptor() {
    using namespace pagefields;
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardFTP");
    d.uploadMethod = QStringLiteral("ftp");
    d.title = pagetexts::ftpTitle();
    d.subtitle = pagetexts::ftpSubtitle();
    d.helpPath = QStringLiteral("/set-up-an-upload-connection/ftp.html");
    d.placeholdersHelp = true;
    d.fields = {
        text(QStringLiteral("server"), pagetexts::ftpServer(), QStringLiteral("ftp_server"),
             pagetexts::ftpHostPlaceholder()),
        text(QStringLiteral("username"), pagetexts::username(), QStringLiteral("ftp_username")),
        secret(QStringLiteral("password"), pagetexts::password()),
        text(QStringLiteral("path"), pagetexts::pathOptional(), QStringLiteral("ftp_path")),
        text(QStringLiteral("url"), pagetexts::urlToPath(), QStringLiteral("ftp_url"),
             pagetexts::urlPlaceholder()),
        check(QStringLiteral("tls"), pagetexts::ftpTls(), QStringLiteral("ftp_tls")),
        check(QStringLiteral("passive"), pagetexts::ftpPassive(), QStringLiteral("ftp_passive")),
        check(QStringLiteral("chunks"), pagetexts::ftpChunks(), QStringLiteral("ftp_chunks")),
    };
    d.required = {QStringLiteral("server"), QStringLiteral("username"), QStringLiteral("url")};
    d.recordName = nameAt(QStringLiteral("username"), QStringLiteral("server"));
    return d;
}

} // namespace sv
