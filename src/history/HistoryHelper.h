#pragma once

// The door through which the rest of the application reaches the history's windows. It keeps
// nothing between calls: each call builds a new window controller, not shown, and the caller
// keeps and reuses it. The window layer installs the makers at start-up; without them (svtool,
// headless tests) the calls give none.

#include "store/HistoryStore.h"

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

    // A new history window ("Upload History", 830 x 600, closed by Ctrl+W); none without a
    // window layer.
    static std::unique_ptr<HistoryWindowController> historyWindow();
    static void setHistoryWindowMaker(Maker maker);
    // A new tag-manager window ("Manage Tags History"); none without a window layer.
    static std::unique_ptr<HistoryWindowController> manageTagsWindow();
    static void setManageTagsWindowMaker(Maker maker);

    // Posts "ShowHistoryWindow" now (the delegate opens or raises the window before the post
    // returns) and "HistoryUploadWithId" with the identifier 0.1 s later, each call on its own.
    static void openWindowAndShowUploadWithId(const QString& identifier);
    static constexpr int kShowUploadDelayMs = 100;

    // The access-restricted-link window for a record; nothing without a window layer.
    using RestrictedWindowOpener = std::function<void(const HistoryStore::UploadPtr& upload)>;
    static void openRestrictedUrlWindow(const HistoryStore::UploadPtr& upload);
    static void setRestrictedUrlWindowOpener(RestrictedWindowOpener opener);
};

} // namespace sv
