#pragma once

// A connection's provider page loaded with its record for editing, in a dialog of its own: the
// Connections page shows it as a sheet, and `skyvessel --show edit-connection:KEY` as a window.
// The page stores its changes itself when its test succeeds, then the dialog closes.

#include <QString>
#include <QVariantMap>

class QDialog;
class QWidget;

namespace sv {

namespace connectioneditsheet {

// The dialog for a page identifier and a record with its `key`; null when that page is not
// part of this build.
QDialog* create(const QString& pageIdentifier, const QVariantMap& record, QWidget* parent);

// The dialog for a stored connection; null (and a log line) when no connection has that key
// or its type has no page.
QDialog* forKey(const QString& key, QWidget* parent = nullptr);

} // namespace connectioneditsheet

} // namespace sv
