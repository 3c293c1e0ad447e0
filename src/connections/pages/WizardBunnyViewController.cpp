#include "connections/pages/WizardBunnyViewController.h"

#include "connections/pages/PageFields.h"
#include "connections/pages/PageTexts.h"

namespace sv {

PageDescriptor bunnyPageDescriptor() {
    using namespace pagefields;
    PageDescriptor d;
    d.identifier = QStringLiteral("WizardBunny");
    d.uploadMethod = QStringLiteral("bunny");
    d.title = pagetexts::bunnyTitle();
    d.subtitle = pagetexts::bunnySubtitle();
    d.helpPath = QStringLiteral("/set-up-an-upload-connection/bunny-storage.html");
    d.placeholdersHelp = true;
    // The codes the Bunny client turns into storage hosts; the empty one is Frankfurt, the main
    // region.
    const QStringList codes{QString(),
                            QStringLiteral("UK"),
                            QStringLiteral("NY"),
                            QStringLiteral("LA"),
                            QStringLiteral("SG"),
                            QStringLiteral("SE"),
                            QStringLiteral("BR"),
                            QStringLiteral("SA"),
                            QStringLiteral("SYD")};
    const QStringList names = pagetexts::bunnyRegionNames();
    QList<PageChoiceRow> rows;
    for (int i = 0; i < codes.size(); ++i)
        rows << PageChoiceRow{names.value(i), codes.at(i)};
    d.fields = {
        text(QStringLiteral("storageZoneName"), pagetexts::storageZoneName(),
             QStringLiteral("storageZoneName")),
        secret(QStringLiteral("accessKey"), pagetexts::storageZonePassword()),
        text(QStringLiteral("pullZoneHost"), pagetexts::pullZoneHost(),
             QStringLiteral("pullZoneHost"), pagetexts::pullZoneHostPlaceholder()),
        choice(QStringLiteral("region"), pagetexts::region(), QStringLiteral("region"), rows),
    };
    d.required = {QStringLiteral("accessKey"), QStringLiteral("storageZoneName"),
                  QStringLiteral("pullZoneHost")};
    d.recordName = nameOf(QStringLiteral("storageZoneName"));
    return d;
}

} // namespace sv
