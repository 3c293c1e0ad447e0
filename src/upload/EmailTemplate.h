#pragma once

// The page an e-mail message is shown in. It holds the placeholders "%%SUBJECT%%", "%%FROM%%",
// "%%DATE%%", "%%TO%%", "%%BODY%%" and "%%ATTACHMENTS%%". Its content security policy lets no
// script run and nothing but images load, whatever the message's markup holds.

#include <QString>

namespace sv {

QString emailTemplate();

} // namespace sv
