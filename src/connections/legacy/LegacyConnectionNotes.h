#pragma once

// The notifications only the older connection pane and its table speak: the table added a
// connection (user info "connection": its key), and a test sheet goes back to idle.

#include <QString>

namespace sv::notes {

inline const QString openSheetAfterCreatedConnection =
    QStringLiteral("openSheetAfterCreatedConnection");
inline const QString endTestConnection = QStringLiteral("endTestConnection");

} // namespace sv::notes
