#pragma once

// A view with two switches, the landing page and the URL shortener, that stores nothing of its
// own: whoever shows it binds the switches itself.

#include "platform/WindowModel.h"

namespace sv {

class VXUploadSettingsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(bool landingPageSwitch MEMBER m_landingPage NOTIFY switchesChanged)
    Q_PROPERTY(bool urlShortenerSwitch MEMBER m_urlShortener NOTIFY switchesChanged)
public:
    using WindowModel::WindowModel;

Q_SIGNALS:
    void switchesChanged();

private:
    bool m_landingPage = false;
    bool m_urlShortener = false;
};

} // namespace sv
