#include "capture/FloatingCaptures.h"

#include "platform/Dict.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace sv {

namespace {

const QString kKey = QStringLiteral("floatingCaptures");

Dict toDict(const FloatingCaptureEntry& e) {
    Dict d{{QStringLiteral("file"), e.file}, {QStringLiteral("type"), e.type}};
    if (!e.filename.isEmpty())
        d.insert(QStringLiteral("filename"), e.filename);
    return d;
}

QString describe(const Dict& d) {
    QStringList parts;
    for (auto it = d.begin(); it != d.end(); ++it)
        parts << QStringLiteral("%1 = %2").arg(it.key(), it.value().toString());
    return QStringLiteral("{ %1 }").arg(parts.join(QStringLiteral("; ")));
}

} // namespace

FloatingCaptures::FloatingCaptures(WindowFactory factory, Screens screens, QObject* parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_screens(std::move(screens)) {}

FloatingCaptures::~FloatingCaptures() = default;

QList<FloatingCaptureEntry> FloatingCaptures::floatingCaptures() {
    QList<FloatingCaptureEntry> out;
    for (const QVariant& v : dict::toList(UserDefaults::standard().object(kKey))) {
        const Dict d = v.toMap();
        out << FloatingCaptureEntry{dict::getString(d, QStringLiteral("file")),
                                    dict::getInt(d, QStringLiteral("type")),
                                    dict::getString(d, QStringLiteral("filename"))};
    }
    return out;
}

void FloatingCaptures::addFloatingCapture(const FloatingCaptureEntry& entry) {
    List list = dict::toList(UserDefaults::standard().object(kKey));
    const Dict d = toDict(entry);
    list.append(d);
    UserDefaults::standard().setObject(kKey, list);
    SV_LOG_INFO(QStringLiteral("Saving floating capture: %1").arg(describe(d)));
}

void FloatingCaptures::removeFloatingCapture(const QString& path) {
    List list = dict::toList(UserDefaults::standard().object(kKey));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Dict d = list[i].toMap();
        if (dict::getString(d, QStringLiteral("file")) == path) {
            list.removeAt(i);
            UserDefaults::standard().setObject(kKey, list);
            SV_LOG_INFO(QStringLiteral("Removing floating capture: %1").arg(describe(d)));
            return;
        }
    }
}

bool FloatingCaptures::fits(int k, int h, int screenHeight) {
    return k * (h + 10) + h + 50 < screenHeight;
}

QPoint FloatingCaptures::slotOrigin(const QRect& s, int k, int h, int maximumWidth) {
    // k slots of (h + 10) above the bottom edge, measured to the window's lower edge.
    return QPoint(s.x() + s.width() - maximumWidth - 20, s.y() + s.height() - k * (h + 10) - h);
}

FloatingScreen FloatingCaptures::resolve(const QString& name) const {
    const QList<FloatingScreen> screens = m_screens();
    for (const FloatingScreen& s : screens)
        if (!name.isEmpty() && s.name == name)
            return s;
    return screens.isEmpty() ? FloatingScreen{} : screens.first();
}

int FloatingCaptures::countOnScreen(const QString& screen) const {
    int n = 0;
    for (const auto& w : m_windows)
        if (w->screenName() == screen)
            ++n;
    return n;
}

QList<FloatingWindow*> FloatingCaptures::windows() const {
    QList<FloatingWindow*> out;
    for (const auto& w : m_windows)
        out << w.get();
    return out;
}

void FloatingCaptures::open(const Request& request, bool record) {
    std::unique_ptr<FloatingWindow> window = m_factory(request);
    if (!window)
        return;
    if (record)
        addFloatingCapture({request.path, qint64(request.type), request.filename});
    const QString wanted = request.screen.isEmpty() ? window->screenName() : request.screen;
    const FloatingScreen screen = resolve(wanted);
    const int n = countOnScreen(screen.name);
    const int k = n + 1;
    const int h = window->height(), W = window->maximumWidth();
    const QString file = QFileInfo(request.path).fileName().isEmpty()
                             ? request.path
                             : QFileInfo(request.path).fileName();
    SV_LOG_INFO(
        QStringLiteral(
            "[FloatingCapture] place request: file=%1 type=%2 requestedScreen=%3 resolvedScreen=%4 "
            "stackIndex=%5 existingOnScreen=%6")
            .arg(file)
            .arg(qint32(request.type))
            .arg(request.screen.isEmpty() ? QStringLiteral("nil") : request.screen,
                 screen.name.isEmpty() ? QStringLiteral("unknown") : screen.name)
            .arg(k)
            .arg(n));
    if (!fits(k, h, screen.geometry.height())) {
        // The oldest window of that screen makes room; with none, the first slot is used.
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if ((*it)->screenName() != screen.name)
                continue;
            std::unique_ptr<FloatingWindow> oldest = std::move(*it);
            m_windows.erase(it);
            const QString oldPath = oldest->path();
            oldest->closeWindow();
            removeFloatingCapture(oldPath);
            reorder();
            Request again = request;
            again.screen = screen.name;
            open(again, false);
            return;
        }
    }
    const QPoint origin =
        slotOrigin(screen.geometry, fits(k, h, screen.geometry.height()) ? k : 1, h, W);
    window->moveTo(origin);
    SV_LOG_INFO(QStringLiteral("[FloatingCapture] frame set: screen=%1 frame=%2,%3")
                    .arg(screen.name.isEmpty() ? QStringLiteral("unknown") : screen.name)
                    .arg(origin.x())
                    .arg(origin.y()));
    window->present();
    m_windows.push_back(std::move(window));
}

QString FloatingCaptures::renameForUpload(const QString& path, const QString& filename) {
    const QFileInfo source(path);
    if (filename.isEmpty() || source.fileName() == filename)
        return path;
    const QFileInfo wanted(source.dir(), QFileInfo(filename).fileName());
    QString target = wanted.absoluteFilePath();
    for (int n = 2; QFileInfo::exists(target) && n < 10000; ++n) {
        const QString suffix =
            wanted.suffix().isEmpty() ? QString() : QLatin1Char('.') + wanted.suffix();
        target = source.dir().filePath(
            QStringLiteral("%1-%2%3").arg(wanted.completeBaseName()).arg(n).arg(suffix));
    }
    SV_LOG_INFO(QStringLiteral("moving %1 to %2").arg(path, target));
    if (QFileInfo::exists(target) || !QFile::rename(path, target)) {
        SV_LOG_ERROR(QStringLiteral("Error while renaming file: %1").arg(target));
        return path;
    }
    return target;
}

void FloatingCaptures::restore() {
    for (const FloatingCaptureEntry& e : floatingCaptures())
        if (QFileInfo(e.file).isFile())
            open({e.file, FloatingCaptureType(e.type), e.filename, {}}, false);
}

void FloatingCaptures::dismiss(FloatingWindow* window) {
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->get() != window)
            continue;
        std::unique_ptr<FloatingWindow> gone = std::move(*it);
        m_windows.erase(it);
        SV_LOG_INFO(QStringLiteral("Dismissed screenshot window"));
        const QString path = gone->path();
        reorder();
        removeFloatingCapture(path);
        gone->closeWindow();
        return;
    }
}

void FloatingCaptures::reorder() {
    const QList<FloatingScreen> screens = m_screens();
    QMap<QString, int> index;
    const QString main = screens.isEmpty() ? QString() : screens.first().name;
    for (const auto& w : m_windows) {
        QString name = w->screenName();
        bool known = false;
        for (const FloatingScreen& s : screens)
            known = known || s.name == name;
        if (!known)
            name = main;
        const int i = ++index[name];
        w->moveTo(slotOrigin(resolve(name).geometry, i, w->height(), w->maximumWidth()));
    }
}

} // namespace sv
