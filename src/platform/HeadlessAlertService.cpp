#include "platform/HeadlessAlertService.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace sv {

void HeadlessAlertService::present(const Alert& alert) {
    const AlertResponse response = answerFor(alert);
    writeLogLine(alert, response);
    SV_LOG_INFO(
        QStringLiteral("Alert \"%1\" answered \"%2\"").arg(alert.title, response.buttonTitle));
    finishLater(response);
}

QJsonValue HeadlessAlertService::nextEntry(const Alert& alert) {
    const QString path = qEnvironmentVariable("SV_ALERT_ANSWERS");
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SV_LOG_WARNING(QStringLiteral("Cannot read the alert answers file %1").arg(path));
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!m_loaded || path != m_answersPath || bytes != m_answersBytes) {
        m_loaded = true;
        m_answersPath = path;
        m_answersBytes = bytes;
        m_nextAnswer = 0;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (doc.isArray())
            m_answers = doc.array();
        else if (doc.isObject())
            m_answers = doc.object();
        else {
            m_answers = QJsonValue(QJsonValue::Null);
            SV_LOG_WARNING(QStringLiteral("The alert answers file %1 is not a JSON list or map: %2")
                               .arg(path, error.errorString()));
        }
    }
    if (m_answers.isArray()) {
        const QJsonArray list = m_answers.toArray();
        return m_nextAnswer < list.size() ? list.at(m_nextAnswer++) : QJsonValue();
    }
    if (m_answers.isObject()) {
        const QJsonObject map = m_answers.toObject();
        if (!alert.identifier.isEmpty() && map.contains(alert.identifier))
            return map.value(alert.identifier);
        return map.value(alert.title);
    }
    return {};
}

AlertResponse HeadlessAlertService::answerFor(const Alert& alert) {
    const int fallback = alert.defaultButton >= 0 && alert.defaultButton < alert.buttons.size()
                             ? alert.defaultButton
                             : 0;
    AlertResponse response;
    response.buttonIndex = fallback;
    response.buttonTitle = alert.buttons.value(fallback);
    if (!alert.choices.isEmpty())
        response.choiceIndex = std::clamp(alert.selectedChoice, 0, int(alert.choices.size()) - 1);
    // Untouched, a text field holds what it was shown with.
    if (!alert.textFieldPlaceholder.isEmpty())
        response.fieldText = alert.textFieldValue;
    const QJsonValue entry = nextEntry(alert);
    if (entry.isUndefined() || entry.isNull())
        return response;
    const QJsonValue button =
        entry.isObject() ? entry.toObject().value(QLatin1String("button")) : entry;
    int index = -1;
    if (button.isString())
        index = static_cast<int>(alert.buttons.indexOf(button.toString()));
    else if (button.isDouble() && button.toDouble() == static_cast<int>(button.toDouble()))
        index = button.toInt(-1);
    if (index < 0 || index >= alert.buttons.size()) {
        SV_LOG_WARNING(
            QStringLiteral("The alert answer %1 names no button of \"%2\"; the default "
                           "button answers")
                .arg(QString::fromUtf8(
                         QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact)),
                     alert.title));
        return response;
    }
    response.buttonIndex = index;
    response.buttonTitle = alert.buttons.at(index);
    if (entry.isObject()) {
        response.suppressed = entry.toObject().value(QLatin1String("suppressed")).toBool(false);
        if (!alert.secureFieldPlaceholder.isEmpty())
            response.fieldText = entry.toObject().value(QLatin1String("field")).toString();
        if (!alert.textFieldPlaceholder.isEmpty())
            response.fieldText =
                entry.toObject().value(QLatin1String("field")).toString(alert.textFieldValue);
        const QJsonValue choice = entry.toObject().value(QLatin1String("choice"));
        int picked = -1;
        if (choice.isString())
            picked = int(alert.choices.indexOf(choice.toString()));
        else if (choice.isDouble())
            picked = choice.toInt(-1);
        if (picked >= 0 && picked < alert.choices.size())
            response.choiceIndex = picked;
        else if (!choice.isUndefined())
            SV_LOG_WARNING(QStringLiteral("The alert answer names no choice of \"%1\"; the "
                                          "preselected one answers")
                               .arg(alert.title));
    }
    return response;
}

void HeadlessAlertService::writeLogLine(const Alert& alert, const AlertResponse& response) const {
    const QString path = qEnvironmentVariable("SV_ALERT_LOG");
    if (path.isEmpty())
        return;
    QJsonObject line{
        {QStringLiteral("title"), alert.title},
        {QStringLiteral("text"), alert.text},
        {QStringLiteral("buttons"), QJsonArray::fromStringList(alert.buttons)},
        {QStringLiteral("style"), alertStyleName(alert.style)},
        {QStringLiteral("id"), alert.identifier},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("answer"), response.buttonTitle},
    };
    if (!alert.suppressionText.isEmpty())
        line.insert(QStringLiteral("suppression"), alert.suppressionText);
    if (!alert.window.isEmpty())
        line.insert(QStringLiteral("window"), alert.window);
    if (!alert.choices.isEmpty()) {
        line.insert(QStringLiteral("choices"), QJsonArray::fromStringList(alert.choices));
        line.insert(QStringLiteral("selected"),
                    alert.choices.value(
                        std::clamp(alert.selectedChoice, 0, int(alert.choices.size()) - 1)));
        line.insert(QStringLiteral("choice"), alert.choices.value(response.choiceIndex));
    }
    if (!alert.selectableTexts.isEmpty())
        line.insert(QStringLiteral("texts"), QJsonArray::fromStringList(alert.selectableTexts));
    // The field's placeholder only: what was typed may be a passphrase.
    if (!alert.secureFieldPlaceholder.isEmpty())
        line.insert(QStringLiteral("field"), alert.secureFieldPlaceholder);
    if (!alert.textFieldPlaceholder.isEmpty()) {
        line.insert(QStringLiteral("field"), alert.textFieldPlaceholder);
        line.insert(QStringLiteral("fieldText"), alert.textFieldValue);
    }
    // One unbuffered append per line, so that lines of several processes never interleave.
    QFile file(path);
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        SV_LOG_WARNING(
            QStringLiteral("Cannot append to the alert log %1: %2").arg(path, file.errorString()));
}

} // namespace sv
