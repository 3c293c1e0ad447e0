#pragma once

// The parts of the startup-notification protocol the application speaks when another start's
// request opens a window: the time stamp a startup ID carries, and the message that ends its
// sequence.

#include <QByteArray>
#include <QString>

namespace sv::startupnotification {

// The time stamp of a startup ID ("…_TIME<stamp>"); 0 when it carries none.
unsigned long timestampOf(const QString& startupId);
// "remove: ID=<quoted ID>", which ends the sequence of this ID.
QByteArray removeMessage(const QString& startupId);

} // namespace sv::startupnotification
