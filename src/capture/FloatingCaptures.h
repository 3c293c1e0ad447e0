#pragma once

// The floating capture windows: opened at the right edge of a screen, stacked upwards from its
// bottom (the i-th window one slot, its height plus 10, above the previous), the oldest window
// of a full screen closed for a new one, the rest re-stacked when one goes away, and the open
// captures remembered in `floatingCaptures` so that they return after a restart. Geometry is in
// the screens' own coordinates (top-left origin); screens are known by name. Main thread.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

enum class FloatingCaptureType : qint32 { screenshot = 0, video = 1, gif = 2 };

struct FloatingCaptureEntry {
    QString file;
    qint64 type = 0;
    QString filename; // empty: none stored
};

struct FloatingScreen {
    QString name;
    QRect geometry;
};

// One window as the placement sees it; the widget implements it.
class FloatingWindow {
public:
    virtual ~FloatingWindow() = default;
    virtual QString path() const = 0;
    virtual int height() const = 0;
    virtual int maximumWidth() const = 0;
    // The screen the window lies on; empty when it is on none.
    virtual QString screenName() const = 0;
    virtual void moveTo(const QPoint& topLeft) = 0;
    virtual void present() = 0;     // shown, faded in, made key
    virtual void closeWindow() = 0; // closed and released
};

class FloatingCaptures : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        FloatingCaptureType type = FloatingCaptureType::screenshot;
        QString filename; // the upload's name override (with extension), empty for none
        QString screen;   // requested screen, empty for none
    };
    using WindowFactory = std::function<std::unique_ptr<FloatingWindow>(const Request& request)>;
    using Screens = std::function<QList<FloatingScreen>()>; // the main screen first

    FloatingCaptures(WindowFactory factory, Screens screens, QObject* parent = nullptr);
    ~FloatingCaptures() override;
    // The factory may need this object (its windows report back to it).
    void setWindowFactory(WindowFactory factory) { m_factory = std::move(factory); }

    static QList<FloatingCaptureEntry> floatingCaptures();
    static void addFloatingCapture(const FloatingCaptureEntry& entry);
    // The first entry with this file; nothing stored when none matches.
    static void removeFloatingCapture(const QString& path);

    // The slot arithmetic: whether stack index k fits a screen of that height, and where it goes.
    static bool fits(int k, int windowHeight, int screenHeight);
    static QPoint slotOrigin(const QRect& screen, int k, int windowHeight, int maximumWidth);

    // The file to upload for a window whose chosen name is `filename`: the capture itself when
    // it already has that name, else the capture moved to that name in its folder. A name that
    // is taken (another capture may still be shown or queued under it) becomes "name-2.ext" and
    // so on; nothing is deleted. A failed move uploads the capture under its own name.
    static QString renameForUpload(const QString& path, const QString& filename);

    // Opens, records (when `record`) and places one window.
    void open(const Request& request, bool record = true);
    // The restore at launch: each stored entry whose file exists, in order, not recorded again.
    void restore();
    // A window went away through its own controls: dropped, its record removed, the rest
    // re-stacked.
    void dismiss(FloatingWindow* window);
    void reorder();

    int count() const { return int(m_windows.size()); }
    int countOnScreen(const QString& screen) const;
    QList<FloatingWindow*> windows() const;

private:
    FloatingScreen resolve(const QString& name) const;

    WindowFactory m_factory;
    Screens m_screens;
    std::vector<std::unique_ptr<FloatingWindow>> m_windows; // oldest first
};

} // namespace sv
