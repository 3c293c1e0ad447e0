#include "upload/EmailHtmlConverter.h"

#include "platform/Log.h"
#include "upload/EmailTemplate.h"
#include "upload/HtmlSanitizer.h"

#include <QRegularExpression>
#include <QSet>

namespace sv {

namespace {

struct Attachment {
    QString filename;
    QString b64;
};

QString escapedOr(const QString& text, const QString& empty) {
    return text.isEmpty() ? empty : HtmlSanitizer::escape(text);
}

QString recipients(const EmailMessage& message) {
    const QString to = message.to.join(QStringLiteral(", "));
    if (message.cc.isEmpty())
        return to;
    return to + QStringLiteral(" (CC: %1)").arg(message.cc.join(QStringLiteral(", ")));
}

QString attachmentLine(const QList<Attachment>& attachments) {
    if (attachments.isEmpty())
        return QString();
    QString line = QStringLiteral("<h5>Attachments: ");
    for (const Attachment& attachment : attachments) {
        const QString name = HtmlSanitizer::escape(attachment.filename);
        line += QStringLiteral(
                    "📎 <a download='%1'  href='data:application/octet-stream;base64,%2'>%3</a> ")
                    .arg(name, attachment.b64, name);
    }
    return line + QStringLiteral("</h5>");
}

} // namespace

QString EmailHtmlConverter::fillTemplate(const QString& pageTemplate, const EmailMessage& message) {
    QSet<QString> usedImages;
    QString body;
    if (!message.htmlBody.isEmpty())
        body = HtmlSanitizer::sanitize(message.htmlBody, [&](const QString& contentId) {
            const auto it = message.inlineImages.constFind(contentId);
            if (it == message.inlineImages.constEnd())
                return QString();
            usedImages.insert(contentId);
            return QStringLiteral("data:") + it->mediaType + QStringLiteral(";base64,") +
                   QString::fromLatin1(it->data.toBase64());
        });
    // HTML that held nothing but removed markup shows the plain text instead, if any.
    if (body.trimmed().isEmpty() && !message.plainBody.isEmpty())
        body = QStringLiteral("<pre>%1</pre>").arg(HtmlSanitizer::escape(message.plainBody));

    QList<Attachment> attachments;
    const auto keep = [&](const QString& filename, const QByteArray& data) {
        const QString b64 = QString::fromLatin1(data.toBase64());
        if (!filename.isEmpty() && !b64.isEmpty())
            attachments.append({filename, b64});
    };
    for (const EmailAttachment& attachment : message.attachments)
        keep(attachment.filename, attachment.data);
    // An inline image the HTML does not show would otherwise be lost.
    for (auto it = message.inlineImages.constBegin(); it != message.inlineImages.constEnd(); ++it)
        if (!usedImages.contains(it.key()))
            keep(it->filename, it->data);

    const QString to = recipients(message);
    const QHash<QString, QString> values{
        {QStringLiteral("SUBJECT"), escapedOr(message.subject, QStringLiteral("No Subject"))},
        {QStringLiteral("FROM"), escapedOr(message.from, QStringLiteral("No Sender"))},
        {QStringLiteral("DATE"), escapedOr(message.date, QStringLiteral("No Date"))},
        {QStringLiteral("TO"), escapedOr(to, QStringLiteral("No Recipient"))},
        {QStringLiteral("BODY"), body.isEmpty() ? QStringLiteral("No Body") : body},
        {QStringLiteral("ATTACHMENTS"), attachmentLine(attachments)},
    };
    static const QRegularExpression placeholder(
        QStringLiteral("%%(SUBJECT|FROM|DATE|TO|BODY|ATTACHMENTS)%%"));
    QString page;
    qsizetype position = 0;
    for (auto it = placeholder.globalMatch(pageTemplate); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        page += QStringView(pageTemplate).mid(position, match.capturedStart() - position);
        page += values.value(match.captured(1));
        position = match.capturedEnd();
    }
    page += QStringView(pageTemplate).mid(position);
    return page;
}

Result<QString> EmailHtmlConverter::htmlFromEmail(const QString& path,
                                                  const QString& pageTemplate) {
    if (pageTemplate.isEmpty())
        return makeError(kAppErrorDomain, 1,
                         QStringLiteral("The e-mail page template is missing."));
    const Result<EmailMessage> message = EmailMessage::load(path);
    if (!message)
        return message.error();
    return fillTemplate(pageTemplate, *message);
}

std::optional<QString> EmailHtmlConverter::getHtmlFromEmail(const QString& path) {
    const Result<QString> page = htmlFromEmail(path, emailTemplate());
    if (!page) {
        const QString reason = page.error().info.value(QStringLiteral("reason")).toString();
        SV_LOG_ERROR(QStringLiteral("Failed to load eml file: %1, %2")
                         .arg(path, reason.isEmpty() ? page.error().message : reason));
        return std::nullopt;
    }
    return *page;
}

} // namespace sv
