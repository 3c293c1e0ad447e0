#pragma once

// The template language of the user-defined HTTP API: "%key.path%" placeholders in a header,
// form field, link or deletion-link template, filled from a JSON answer (or from the request's
// context {"filename": …}). A key path is split at "."; a component "name[i]" takes the member
// `name` (when the value is an object) and then element i of the array; "[i]" alone indexes
// the value itself. Values are the QVariant form of JSON (QJsonDocument::toVariant).

#include <QString>
#include <QVariant>

namespace sv {

// The value at `keyPath` in `value`; an invalid QVariant when any step finds nothing.
QVariant resolveResponseKeyPath(const QString& keyPath, const QVariant& value);

// Every "%…%" of `text` replaced by the text of its resolved value (empty when it resolves to
// nothing): text unchanged, numbers in decimal, true/false as 1/0, objects and arrays as
// compact JSON.
QString replaceResponsePlaceholders(const QString& text, const QVariant& value);

// The text of one value as the templates insert it.
QString responseValueText(const QVariant& value);

} // namespace sv
