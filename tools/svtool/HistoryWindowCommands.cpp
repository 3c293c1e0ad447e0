// svtool history sidebar | vm | tag | export: the history window's view model, headless.
#include "HistoryJson.h"

namespace sv::tool {

int historyWindowCommand(const Args& args, const QString& usage) {
    return fail(usage);
}

} // namespace sv::tool
