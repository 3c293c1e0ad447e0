#pragma once

// The annotation editor in the running application under Xvfb with openbox (the desktop fixture),
// read through the lines of $SV_ANNOTATION_PROBE: the editor's window, its canvas on screen, its
// tool buttons and its scene.

#include "CaptureDesktop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPoint>

namespace sv::test {

class AnnotationEditorDesktop : public CaptureDesktop {
protected:
    void SetUp() override {
        m_probe = home() + QStringLiteral("/probe.jsonl");
        m_environment.insert(QStringLiteral("SV_ANNOTATION_PROBE"), m_probe);
        startDesktop(m_screen, m_environment);
        if (IsSkipped())
            return;
        // The one-time introduction would stand over the editor these tests drive.
        tool({"defaults", "write", "annotation2_intro_visible", m_showIntro ? "true" : "false",
              "--type", "bool"});
        startApp();
    }
    QString picture(const QString& name, const QString& size) {
        const QString path = home() + QStringLiteral("/a/") + name;
        QDir().mkpath(home() + QStringLiteral("/a"));
        const auto made = runProcess(
            QStringLiteral("convert"),
            {QStringLiteral("-size"), size, QStringLiteral("pattern:checkerboard"), path}, {},
            true);
        EXPECT_TRUE(QFile::exists(path)) << made.text().toStdString();
        return path;
    }
    QString editorWindow() {
        QString id;
        waitUntil(
            [&] {
                id = xdotool({"search", "--onlyvisible", "--name", "^Annotate "}).text().trimmed();
                return !id.isEmpty();
            },
            20000);
        return id.section(u'\n', 0, 0);
    }
    bool windowGone() {
        return waitUntil(
            [&] {
                return xdotool({"search", "--onlyvisible", "--name", "^Annotate "})
                    .text()
                    .trimmed()
                    .isEmpty();
            },
            10000);
    }
    // The last probe line once the editor has loaded.
    QJsonObject probe() {
        QJsonObject last;
        waitUntil(
            [&] {
                QFile file(m_probe);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                const QList<QByteArray> lines = file.readAll().split('\n');
                for (auto it = lines.rbegin(); it != lines.rend(); ++it)
                    if (!it->isEmpty()) {
                        last = QJsonDocument::fromJson(*it).object();
                        break;
                    }
                return last.value("loaded").toBool();
            },
            10000);
        return last;
    }
    static QPoint centre(const QJsonValue& rect) {
        const QJsonArray r = rect.toArray();
        return QPoint(r.at(0).toInt() + r.at(2).toInt() / 2, r.at(1).toInt() + r.at(3).toInt() / 2);
    }
    // Screen coordinates of a canvas point, as xdotool arguments.
    QStringList canvasAt(double x, double y) {
        const QJsonArray canvas = probe().value("canvas").toArray();
        const double zoom = probe().value("zoom").toDouble(1);
        return {QString::number(canvas.at(0).toInt() + int(x * zoom)),
                QString::number(canvas.at(1).toInt() + int(y * zoom))};
    }
    QJsonArray items() { return probe().value("scene").toObject().value("annotations").toArray(); }
    // Clicks the tool's button; true once the probe shows the tool.
    bool chooseTool(const QString& tool) {
        const QPoint button = centre(probe().value("toolbar").toObject().value(tool));
        xdotool(
            {"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
        return waitUntil([&] { return probe().value("tool").toString() == tool; });
    }
    QString m_probe;
    QString m_screen = QStringLiteral("1920x1080"); // set before SetUp for another screen
    // Set in a test's constructor: more of the application's environment, and whether the
    // introduction shows as on a first start.
    QMap<QString, QString> m_environment;
    bool m_showIntro = false;
};

} // namespace sv::test
