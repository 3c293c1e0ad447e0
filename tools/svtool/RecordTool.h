#pragma once

// What svtool's verbs on history records share: the history opened, a record found by its
// identifier, the delete members registered, and the background work of deletions let end.

#include "store/HistoryStore.h"

#include <QString>

namespace sv::tool {

// The application's history, opened; false (after a message) when it cannot be.
bool openHistory();
// The record with this identifier; null after a message when the history or the record is
// missing.
HistoryStore::UploadPtr openRecord(const QString& identifier);
void installDeleteMembers();
void settleDeletions();

} // namespace sv::tool
