#include "deletion/DeletePlan.h"

#include "deletion/DeleteScope.h"
#include "platform/Log.h"

#include <QHash>
#include <QUrl>

namespace sv {

namespace {

const QString kFtpFolder = QStringLiteral("deleteDirFromFTP:andConnection:");
const QString kOlderSsh = QStringLiteral("deleteFromServer:andConnection:");

// The S3 family's types besides minio, which has a landing-page rule of its own.
const QStringList kS3Types = {
    QStringLiteral("s3"),       QStringLiteral("customs3"), QStringLiteral("filebase"),
    QStringLiteral("scaleway"), QStringLiteral("hetzner"),  QStringLiteral("alibaba"),
    QStringLiteral("mega"),     QStringLiteral("idrivee2"), QStringLiteral("spaces"),
    QStringLiteral("linode"),   QStringLiteral("contabo")};

const QHash<QString, QString>& operations() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        auto op = [](const char* word) {
            return QStringLiteral("deleteFrom%1:andConnection:").arg(QLatin1String(word));
        };
        t.insert(QStringLiteral("svcloud"), op("SVCloud"));
        t.insert(QStringLiteral("azure"), op("Azure"));
        t.insert(QStringLiteral("ftp"), op("FTP"));
        t.insert(QStringLiteral("scp-new"), op("SCP"));
        t.insert(QStringLiteral("sftp"), op("SFTP"));
        t.insert(QStringLiteral("webdav"), op("WebDAV"));
        t.insert(QStringLiteral("fastmail"), op("Fastmail"));
        t.insert(QStringLiteral("nextcloud"), op("Nextcloud"));
        for (const QString& type : kS3Types)
            t.insert(type, op("S3"));
        t.insert(QStringLiteral("minio"), op("S3"));
        t.insert(QStringLiteral("rackspace"), op("Rackspace"));
        t.insert(QStringLiteral("googlecloud"), op("GoogleCloud"));
        t.insert(QStringLiteral("drive"), op("Drive"));
        t.insert(QStringLiteral("drive2"), op("Drive2"));
        t.insert(QStringLiteral("flickr"), op("Flickr"));
        t.insert(QStringLiteral("pcloud"), op("Pcloud"));
        t.insert(QStringLiteral("icloud"), op("iCloud"));
        t.insert(QStringLiteral("zoho"), op("Zoho"));
        t.insert(QStringLiteral("horizon"), op("Horizon"));
        t.insert(QStringLiteral("koofr"), op("Koofr"));
        t.insert(QStringLiteral("bunny"), op("Bunny"));
        t.insert(QStringLiteral("kdrive"), op("KDrive"));
        t.insert(QStringLiteral("imgur"), op("Imgur"));
        t.insert(QStringLiteral("onedrive"), op("OneDrive"));
        t.insert(QStringLiteral("box"), op("Box"));
        t.insert(QStringLiteral("dropbox"), op("Dropbox"));
        t.insert(QStringLiteral("b2"), QStringLiteral("deleteFromB2:andFilename:andConnection:"));
        t.insert(QStringLiteral("api"),
                 QStringLiteral("deleteFromAPI:andConnection:andMethod:andRawBody:andDeleteBody:"));
        return t;
    }();
    return table;
}

QString join(const QString& a, const QString& b) {
    return a + QLatin1Char('/') + b;
}

// U without its last path component.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

bool isWebLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString invalidLinkText(const QString& link) {
    return QStringLiteral("The delete URL is invalid and cannot be opened: %1").arg(link);
}

Alert makeAlert(const char* id, const QString& title, const QString& text, AlertStyle style) {
    Alert a;
    a.identifier = QString::fromLatin1(id);
    a.title = title;
    a.text = text;
    a.buttons = {DeletePlanner::deleteFromHistoryButton(), QStringLiteral("Keep")};
    a.style = style;
    return a;
}

} // namespace

bool DeleteStep::isFtpFolder() const {
    return operation == kFtpFolder;
}

const QString& DeletePlanner::deleteFromHistoryButton() {
    static const QString title = QStringLiteral("Delete From History");
    return title;
}

Alert DeletePlanner::firstMissingConnectionAlert(const QString& filename) {
    return makeAlert("delete.connectionGone",
                     QStringLiteral("%1 cannot be deleted since the connection it has been "
                                    "uploaded with does no longer exist")
                         .arg(filename),
                     QString(), AlertStyle::Informational);
}

Alert DeletePlanner::secondMissingConnectionAlert(const QString& filename) {
    return makeAlert("delete.connectionMissing",
                     QStringLiteral("%1 cannot be deleted").arg(filename),
                     QStringLiteral("The connection which was used to upload the file does no "
                                    "longer exist."),
                     AlertStyle::Warning);
}

Alert DeletePlanner::cannotBeDeletedAlert(const QString& filename, const QString& text) {
    return makeAlert("delete.cannotBeDeleted", QStringLiteral("%1 cannot be deleted").arg(filename),
                     text, AlertStyle::Warning);
}

Alert DeletePlanner::browserPageAlert(const QString& filename) {
    return makeAlert("delete.browserPage",
                     QStringLiteral("%1 must be deleted in the browser").arg(filename),
                     QStringLiteral("Its delete page has been opened in your browser. Once the "
                                    "file is deleted there, it can be deleted from the history "
                                    "as well."),
                     AlertStyle::Informational);
}

QString DeletePlanner::browserPageEvent(const QString& filename) {
    return QStringLiteral("%1 has not been deleted: it can only be deleted in the browser, from "
                          "its delete page")
        .arg(filename);
}

QString DeletePlanner::operationFor(const QString& uploadType) {
    return operations().value(uploadType, kOlderSsh);
}

QString DeletePlanner::resolveConnection(const Upload& upload, const Dict& connections) {
    const QString own =
        dict::getString(dict::getDict(connections, upload.connectionKey), QStringLiteral("key"));
    if (!own.isEmpty() || upload.uploadType != QLatin1String("svcloud"))
        return own;
    for (auto it = connections.cbegin(); it != connections.cend(); ++it) {
        const Dict record = dict::toDict(it.value());
        const QVariant email = record.value(QStringLiteral("email"));
        if (email.isValid() && dict::toString(email) == upload.svcEmail)
            return dict::getString(record, QStringLiteral("key"));
    }
    return QString();
}

DeletePlan DeletePlanner::refusedPlan(const Upload& upload, const QString& connectionKey,
                                      bool unattended, const QString& why) {
    // The reason names no secret: a path, an identifier or a link's origin.
    SV_LOG_WARNING(QStringLiteral("%1 is not deleted: %2").arg(upload.originalFilename, why));
    DeletePlan refused;
    refused.connectionKey = connectionKey;
    if (!unattended) {
        refused.action = DeletePlan::Action::Alert;
        refused.alert = cannotBeDeletedAlert(upload.originalFilename, why);
    }
    return refused;
}

DeletePlan DeletePlanner::plan(const Upload& upload, const Dict& payload, const Dict& connections,
                               bool unattended, std::optional<bool> fromSync) {
    DeletePlan plan = planSteps(upload, payload, connections, unattended, fromSync);
    if (plan.action != DeletePlan::Action::Delete)
        return plan;
    // An identifier is sent as one part of the service's own address: one of another form
    // could name another of the service's resources.
    if (deletescope::deletesByIdentifier(plan.memberType)) {
        for (const DeleteStep& step : std::as_const(plan.steps))
            if (!deletescope::isServiceIdentifier(plan.memberType, step.target))
                return refusedPlan(upload, plan.connectionKey, unattended,
                                   deletescope::notAnIdentifierText(step.target));
        return plan;
    }
    // Whatever the record names, nothing outside its connection's folder is deleted.
    // (The older SSH member, which also runs every type without a member of its own, and the
    // local folder both keep theirs in savePath.)
    const std::optional<QString> folder =
        deletescope::folderOf(plan.memberType, dict::getDict(connections, plan.connectionKey));
    if (!folder)
        return plan;
    const int depth = deletescope::depthOf(plan.memberType, !upload.landingPageFolder.isEmpty());
    for (const DeleteStep& step : std::as_const(plan.steps))
        if (!deletescope::isInside(step.target, *folder, depth))
            return refusedPlan(upload, plan.connectionKey, unattended,
                               deletescope::outsideFolderText(step.target));
    // Object keys go as the folder check read them.
    if (plan.memberType == QLatin1String("bunny") || plan.memberType == QLatin1String("azure"))
        for (DeleteStep& step : plan.steps)
            step.target = *deletescope::normalized(step.target);
    return plan;
}

DeletePlan DeletePlanner::planSteps(const Upload& upload, const Dict& payload,
                                    const Dict& connections, bool unattended,
                                    std::optional<bool> fromSync) {
    DeletePlan plan;
    const QString& name = upload.originalFilename;
    const QString& type = upload.uploadType;
    plan.connectionKey = resolveConnection(upload, connections);
    if (plan.connectionKey.isEmpty()) {
        if (!unattended && fromSync != true) {
            plan.action = DeletePlan::Action::Alert;
            plan.alert = firstMissingConnectionAlert(name);
        } else if (!unattended) {
            plan.action = DeletePlan::Action::Alert;
            plan.alert = secondMissingConnectionAlert(name);
        }
        // Unattended: Refuse, the default.
        return plan;
    }

    auto cannot = [&](const QString& text) {
        plan.action = DeletePlan::Action::Alert;
        plan.alert = cannotBeDeletedAlert(name, text);
        return plan;
    };
    auto page = [&](const QString& link) {
        if (!isWebLink(link))
            return cannot(invalidLinkText(link));
        plan.action = DeletePlan::Action::OpenPage;
        plan.pageUrl = link;
        plan.alert = browserPageAlert(name);
        return plan;
    };

    if (type == QLatin1String("wetransfer"))
        return cannot(QStringLiteral("WeTransfer uploads cannot be deleted."));
    if (type == QLatin1String("lensdump"))
        return cannot(QStringLiteral("Lensdump uploads cannot be deleted."));
    if (type == QLatin1String("imgbb") || type == QLatin1String("vgy"))
        return page(dict::getString(payload, QStringLiteral("deleteUrl")));

    const QString op = operationFor(type);
    plan.action = DeletePlan::Action::Delete;
    plan.memberType = operations().contains(type) ? type : QStringLiteral("scp");
    auto add = [&](const QString& target, const QString& operation = {}) {
        DeleteStep step;
        step.operation = operation.isEmpty() ? op : operation;
        step.target = target;
        plan.steps.append(step);
    };

    const QString& U = upload.uploadedTo;
    const QString& F = upload.landingPageFolder;
    const bool lp = !F.isEmpty();
    const QString D = folderOf(U);

    if (type == QLatin1String("api")) {
        const QString link = dict::getString(payload, QStringLiteral("deleteHash"));
        if (link.isEmpty())
            return cannot(QStringLiteral("Custom API uploads cannot be deleted if no Delete URL "
                                         "has been specified."));
        if (!isWebLink(link))
            return cannot(invalidLinkText(link));
        const Dict connection = dict::getDict(connections, plan.connectionKey);
        // The request carries the connection's login and headers: it goes to the connection's
        // own host only, whatever host the record (which may come from the sync folder) names.
        const std::optional<QString> bound = deletescope::boundApiLink(link, connection);
        if (!bound)
            return refusedPlan(upload, plan.connectionKey, unattended,
                               deletescope::otherHostText(deletescope::originOf(link)));
        const QString method = dict::getString(connection, QStringLiteral("deleteMethod"));
        if (method == QLatin1String("Browser"))
            return page(*bound);
        DeleteStep step;
        step.operation = op;
        step.target = *bound;
        step.method = method;
        step.rawBody = dict::getString(payload, QStringLiteral("api_rawbody"));
        step.deleteBody = dict::getString(connection, QStringLiteral("deleteBody"));
        plan.steps.append(step);
        return plan;
    }
    if (type == QLatin1String("b2")) {
        const QString pageId = dict::getString(payload, QStringLiteral("b2_landingPageId"));
        if (!pageId.isEmpty()) {
            DeleteStep pageStep{op, pageId,
                                dict::getString(payload, QStringLiteral("b2_landingPageName"))};
            plan.steps.append(pageStep);
        }
        DeleteStep fileStep{op, dict::getString(payload, QStringLiteral("b2_fileId")),
                            dict::getString(payload, QStringLiteral("b2_fileName"))};
        plan.steps.append(fileStep);
        return plan;
    }

    static const QHash<QString, QString> payloadTargets = {
        {QStringLiteral("drive"), QStringLiteral("driveIdentifier")},
        {QStringLiteral("drive2"), QStringLiteral("driveIdentifier")},
        {QStringLiteral("horizon"), QStringLiteral("deleteUrl")},
        {QStringLiteral("imgur"), QStringLiteral("deleteHash")},
        {QStringLiteral("onedrive"), QStringLiteral("onedrive_fileid")},
        {QStringLiteral("box"), QStringLiteral("box_fileId")},
    };
    if (const auto it = payloadTargets.constFind(type); it != payloadTargets.cend()) {
        add(dict::getString(payload, it.value()));
        return plan;
    }
    if (type == QLatin1String("flickr")) {
        add(upload.identifier);
        return plan;
    }
    if (!lp) {
        add(U);
        return plan;
    }

    if (type == QLatin1String("svcloud") || type == QLatin1String("azure") ||
        type == QLatin1String("rackspace") || type == QLatin1String("googlecloud")) {
        add(F);
        add(join(F, U));
    } else if (type == QLatin1String("ftp")) {
        add(U);
        add(join(D, QStringLiteral("index.html")));
        add(D, kFtpFolder);
    } else if (type == QLatin1String("scp-new") || type == QLatin1String("sftp")) {
        add(U);
        add(join(D, QStringLiteral("index.html")));
        add(D);
    } else if (type == QLatin1String("webdav") || type == QLatin1String("nextcloud")) {
        add(join(F, U));
        add(join(F, QStringLiteral("index.html")));
    } else if (type == QLatin1String("fastmail")) {
        add(join(F, U));
        add(join(F, QStringLiteral("index.html")));
        add(F);
    } else if (kS3Types.contains(type)) {
        add(F);
        add(U);
        add(join(F, U));
    } else if (type == QLatin1String("minio") || type == QLatin1String("bunny")) {
        add(F);
        if (U.contains(F)) {
            QString G = F;
            G.remove(QStringLiteral(".html"));
            add(join(G, U));
        } else {
            add(U);
        }
    } else {
        // pcloud, icloud, zoho, koofr, kdrive, dropbox and the older SSH type: the path alone.
        add(U);
    }
    return plan;
}

} // namespace sv
