#pragma once

// The door through which the rest of the application reaches the history's windows. It keeps
// nothing between calls: each call builds a new window controller, not shown, and the caller
// keeps and reuses it. The window layer installs the makers at start-up; without them (svtool,
// headless tests) the calls give none.

#include <QString>
#include <functional>
#include <memory>

namespace sv {

// A window owned by whoever asked for it: shown, made key and brought to the front on demand.
class HistoryWindowController {
public:
    virtual ~HistoryWindowController() = default;
    virtual void showWindow() = 0;
};

class HistoryHelper {
public:
    using Maker = std::function<std::unique_ptr<HistoryWindowController>()>;

    // A new tag-manager window ("Manage Tags History"); none without a window layer.
    static std::unique_ptr<HistoryWindowController> manageTagsWindow();
    static void setManageTagsWindowMaker(Maker maker);
};

} // namespace sv
