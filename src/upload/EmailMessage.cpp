#include "upload/EmailMessage.h"

#include "platform/Modules.h"
#include "upload/MailReaderModule.h"

#include <QFileInfo>

namespace sv {

Result<EmailMessage> EmailMessage::load(const QString& path) {
    // GMime is loaded with the first message read.
    if (const auto* mail = modules::load<MailReaderModule>("mail"))
        return mail->load(path);
    const QString reason = QStringLiteral("the mail reader is not installed");
    return makeError(QStringLiteral("EmailErrorDomain"), 1,
                     QStringLiteral("“%1” could not be read as an e-mail message: %2.")
                         .arg(QFileInfo(path).fileName(), reason),
                     {{QStringLiteral("path"), path}, {QStringLiteral("reason"), reason}});
}

} // namespace sv
