#pragma once

// The table of the mail module (libsv_mail.so, on GMime): see EmailMessage::load.

#include "upload/EmailMessage.h"

namespace sv {

struct MailReaderModule {
    Result<EmailMessage> (*load)(const QString& path);
};

} // namespace sv
