#pragma once

// The web pages the landing-page settings open. Each is a setting whose default is the maker's
// own page; an empty value reads as the default.

#include <QString>

namespace sv::landingpageaddresses {

QString help();                // "landingPageHelpURL": the article on setting up landing pages
QString community();           // "landingPageCommunityURL": the shared designs
QString templateSource(int n); // "landingPageSourceURL" + "template-N.html"
QString themes();              // "landingPageThemesURL": the downloadable designs
QString generator();           // "landingPageGeneratorURL": the online generator

} // namespace sv::landingpageaddresses
