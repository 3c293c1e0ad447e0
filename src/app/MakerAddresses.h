#pragma once

// The maker's web pages, support address and survey endpoint. Each is a setting whose default
// is the maker's own, so a test (or a proxy) can point it elsewhere; an empty value reads as the
// default. The paths are fixed.

#include <QString>

namespace sv::makeraddresses {

QString website();        // "websiteURL", without a trailing "/"
QString privacyPolicy();  // website + "/privacy-policy/"
QString supportTicket();  // website + "/support-ticket"
QString newsletter();     // website + "/newsletter"
QString community();      // website + "/community"
QString twitter();        // "twitterURL"
QString reddit();         // "communityForumURL"
QString knowledgeBase();  // "knowledgeBaseUrl"
QString supportEmail();   // "supportEmail"
QString surveyEndpoint(); // "surveyEndpoint" (scheme and host) + "/user-survey/receive.php"

} // namespace sv::makeraddresses
