#pragma once

// The item tables of the upload preferences, shared by the Uploads page and the per-connection
// upload preferences: the file-name choices and their samples, the space replacement, automatic
// deletion (kinds, delays and the days they store, the explanations), the drop zone, and the
// shortener pop-up whose item order differs from the stored `shortener_5` values.

#include <QString>
#include <QStringList>

namespace sv::uploadtables {

// `randomizeFilenames`: item index = stored value (0 to 6).
QStringList randomizeItems();
// The sample file name of a choice with "%@" replaced by the separator; values outside 1 to 6
// give the sample of 0.
QString randomizeSample(qint64 choice, const QString& separator);
// The random-length button applies to "Random suffix" and "Randomize" only.
bool randomizeTakesLength(qint64 choice);
// `randomizeFilenamesLength` as the sheet shows it: 1 to 100, else 12.
qint64 shownRandomLength(qint64 stored);
bool isStorableRandomLength(qint64 length);

// `filenameSpaceReplacement`: the page offers 0 "-" and 1 "_"; 2 "+" is honoured elsewhere.
QStringList replacementItems();
QString separatorFor(qint64 replacement);

// `automaticFileDeletionType` and the delay pop-up with the days it stores.
QStringList automaticDeletionTypeItems();
QStringList automaticDeletionItems();
qint64 automaticDeletionIndexToDays(qint64 index);
qint64 automaticDeletionDaysToIndex(qint64 days);
// The explanation under the deletion kind; empty for an unknown kind.
QString automaticDeletionHelp(qint64 kind);

// `zoneSize` and `zonePosition`.
QStringList zoneSizeItems();
QStringList zonePositionItems();
// `copyBeforeFinishURLorMarkdown`: 0 plain URL, 1 Markdown.
QStringList earlyCopyFormItems();

// `shortener_5`: the pop-up's eleven items and the conversions between item and value.
QStringList shortenerItems();
qint64 shortenerItemToValue(qint64 item);
qint64 shortenerValueToItem(qint64 value);
// The configure button applies to every stored value from 1 to 10.
bool shortenerConfigurable(qint64 value);

} // namespace sv::uploadtables
