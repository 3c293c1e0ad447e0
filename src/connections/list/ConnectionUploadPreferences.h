#pragma once

// One connection's upload preferences: overrides of the global upload settings, each kept under
// "K[C]" beside the global value (ConnectionDefaults). The panel shows one pop-up or segmented
// control per setting; `load` reads what is stored into selections, `save` writes selections
// back, `reset` removes the overrides (the encryption override stays).

#include "store/ConnectionDefaults.h"

#include <QString>
#include <QStringList>

namespace sv {

struct UploadPreferenceSelection {
    int randomize = 0;    // randomizeFilenames 0–6
    int hash = 0;         // appendFilehash: 0 default, 1 off, 2 on
    int landingPage = 0;  // landingPage, the same three segments
    int design = 0;       // 0 default, 1–5 the custom designs 0–4
    int shortener = 0;    // 0 default, then the shortener items
    int encryption = 0;   // encryptUploads, the same three segments
    int deletionType = 0; // 0 default, 1–3 stores 0–2
    int deletionDays = 0; // 0 default, 1–10 the delays
    bool operator==(const UploadPreferenceSelection&) const = default;
};

class ConnectionUploadPreferences {
public:
    // The item titles of each control.
    static QStringList randomizeItems();
    static QStringList segmentItems(); // "Use default", "Off", "On"
    static QStringList designItems();  // read afresh: the designs' names can change
    static QStringList shortenerItems();
    static QStringList deletionTypeItems();
    static QStringList deletionDaysItems();
    static QString randomizeSample(int item);
    // The shortener_5 value of an item (item 0: none) and the item of a value (0 when no item
    // stores it).
    static qint64 shortenerItemToValue(int item);
    static int shortenerValueToItem(qint64 value);

    // Connection types without landing pages: their landing-page, encryption and design
    // controls are disabled.
    static bool hasLandingPages(const QString& uploadMethod);

    static UploadPreferenceSelection
    load(const QString& connection,
         const ConnectionDefaults& defaults = ConnectionDefaults::standard());
    // Writes every control's value; `loaded` is what the panel showed at opening, so that an
    // untouched file-name choice leaves a stored value it could not show as it was.
    static void save(const QString& connection, const UploadPreferenceSelection& selection,
                     const UploadPreferenceSelection& loaded,
                     ConnectionDefaults defaults = ConnectionDefaults::standard());
    // Removes the nine overrides (file-name pattern included); encryptUploads stays.
    static void reset(const QString& connection,
                      ConnectionDefaults defaults = ConnectionDefaults::standard());
    // The setting keys, in the order reset removes them.
    static QStringList resetKeys();
};

} // namespace sv
