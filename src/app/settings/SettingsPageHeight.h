#pragma once

// How tall a tall settings page's scroll view is: its design height, lowered to 85 % of the
// visible height of the screen that shows the settings window; it bounces only when lowered.

namespace sv {

struct SettingsPageHeight {
    int height = 0;
    bool bounces = false;

    // A screen of unknown height (the window on no screen) keeps the design height.
    static SettingsPageHeight fit(int designHeight, int visibleScreenHeight) {
        const int limit = visibleScreenHeight * 85 / 100;
        if (visibleScreenHeight > 0 && designHeight > limit)
            return {limit, true};
        return {designHeight, false};
    }
};

} // namespace sv
