#pragma once

// The texts of the URL-shortener sheets.

#include <QHash>
#include <QString>
#include <QStringList>

namespace sv::shortenertexts {

inline QString close() {
    return QStringLiteral("Close");
}
inline QString shortenErrorTitle() {
    return QStringLiteral("Error while shortening URL");
}
inline QString errorTitle() {
    return QStringLiteral("Error");
}
inline QString cannotSaveTitle() {
    return QStringLiteral("The configuration cannot be saved");
}
inline QString endpointEmpty() {
    return QStringLiteral("Endpoint cannot be empty");
}
inline QString parameterEmpty() {
    return QStringLiteral("URL parameter cannot be empty");
}
inline QString responseNameEmpty() {
    return QStringLiteral("Response Field Name cannot be empty when choosing JSON");
}
inline QString signInFirstTitle() {
    return QStringLiteral("Please sign in first");
}
inline QString signInFirstText(const QString& domain) {
    return QStringLiteral("It looks like you have not yet signed in to ") + domain;
}
inline QString signOut() {
    return QStringLiteral("Sign out…");
}
inline QString signInTo(const QString& domain) {
    return QStringLiteral("Sign in to ") + domain + QStringLiteral("…");
}
inline QString signedInTo(const QString& domain) {
    return QStringLiteral("Signed in to ") + domain;
}
inline QString signInFailedTitle(const QString& domain) {
    return QStringLiteral("Signing in to ") + domain + QStringLiteral(" failed");
}
inline QString providerPageButton() {
    return QStringLiteral("Get an API key…");
}

// The informative text of a failed test, by the sheet's `shortener_5` value.
inline QString unknownResponse(int sheet) {
    switch (sheet) {
    case 2:
        return QStringLiteral("Rebrandly returned with unknown response.");
    case 7:
        return QStringLiteral("TinyURL returned with an error response. Please validate API Token "
                              "and Domain, or check the app log files for details.");
    case 4:
        return QStringLiteral("Bitly returned with unknown response.");
    case 5:
        return QStringLiteral("Shortio returned with unknown response.");
    case 6:
        return QStringLiteral("Kutt returned with unknown response.");
    case 9:
    case 10:
        return QStringLiteral("Dub returned with unknown response.");
    default:
        return QStringLiteral("URL shortener returned with unknown response.");
    }
}

inline QStringList methodItems() {
    return {QStringLiteral("POST"), QStringLiteral("GET")};
}
inline QStringList bodyItems() {
    return {QStringLiteral("JSON"), QStringLiteral("Form-encoded")};
}
inline QStringList placeItems() {
    return {QStringLiteral("Query string"), QStringLiteral("JSON body"), QStringLiteral("Header")};
}
inline QStringList responseItems() {
    return {QStringLiteral("JSON"), QStringLiteral("Plain text")};
}

inline QString fieldTitle(const QString& name) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("tezlo_long"), QStringLiteral("Create long links")},
        {QStringLiteral("tezlo_domain"), QStringLiteral("Custom domain:")},
        {QStringLiteral("rebrandly_apikey"), QStringLiteral("API key:")},
        {QStringLiteral("rebrandly_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("textfield_shortenerEndpoint"), QStringLiteral("Endpoint:")},
        {QStringLiteral("textfield_shortenerParameter"), QStringLiteral("URL parameter:")},
        {QStringLiteral("combo_shortenerMethod"), QStringLiteral("Method:")},
        {QStringLiteral("combo_shortenerHeader"), QStringLiteral("Body:")},
        {QStringLiteral("bitly_accesstoken"), QStringLiteral("Access token:")},
        {QStringLiteral("bitly_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("shortio_accesstoken"), QStringLiteral("API key:")},
        {QStringLiteral("shortio_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("kuttit_apikey"), QStringLiteral("API key:")},
        {QStringLiteral("kuttit_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("tinyurl_apikey"), QStringLiteral("API token:")},
        {QStringLiteral("tinyurl_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("custom2_endpoint"), QStringLiteral("Endpoint:")},
        {QStringLiteral("custom2_parameterType"), QStringLiteral("Send URL in:")},
        {QStringLiteral("custom2_parameterName"), QStringLiteral("URL parameter:")},
        {QStringLiteral("custom2_authParameterType"), QStringLiteral("Send credential in:")},
        {QStringLiteral("custom2_authParameterName"), QStringLiteral("Credential name:")},
        {QStringLiteral("custom2_authParameterValue"), QStringLiteral("Credential:")},
        {QStringLiteral("custom2_responseParameterType"), QStringLiteral("Response type:")},
        {QStringLiteral("custom2_responseParameterName"), QStringLiteral("Response field name:")},
        {QStringLiteral("custom2_additional"), QStringLiteral("Additional parameters:")},
        {QStringLiteral("dub_apikey"), QStringLiteral("API token:")},
        {QStringLiteral("dub_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("dub_slug"), QStringLiteral("Project slug:")},
        {QStringLiteral("dub_cloaking"), QStringLiteral("Link cloaking")},
        {QStringLiteral("dub2_domain"), QStringLiteral("Domain:")},
        {QStringLiteral("dub2_slug"), QStringLiteral("Project slug:")},
        {QStringLiteral("dub2_cloaking"), QStringLiteral("Link cloaking")},
    };
    return titles.value(name);
}

} // namespace sv::shortenertexts
