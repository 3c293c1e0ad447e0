#pragma once

// The list-style history window's menu hooks over ListHistoryMenu: the menu of the record last
// opened stays alive, so its submenus ("Stats", "Share URL") fill while it is shown and its
// entries run on the rows the user saw.

#include "history/VXHistoryViewController.h"

namespace sv {

ListHistoryMenuHooks listHistoryMenuHooks(HistoryStore& store);

} // namespace sv
