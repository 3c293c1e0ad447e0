// The web-preview module: landing-page designs drawn by Qt WebEngine.
#include "platform/ModuleHost.h"
#include "settings/landing/WebPreviewModule.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <unistd.h>

namespace sv {

namespace {

// Set by the page once it has drawn twice after loading, so that the picture is the page's.
const QString kRenderedTitle = QStringLiteral("sv-preview-rendered");
const char* const kAfterTwoFrames =
    "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = "
    "'sv-preview-rendered'; }));";
// A page that never reports (a script error, a stalled frame) is taken as it is after this.
constexpr int kRenderedFallbackMs = 3000;

QWebEngineProfile* profile() {
    static QPointer<QWebEngineProfile> shared;
    if (!shared) {
        // Chromium refuses to start its sandbox for root (containers, CI); the preview shows
        // only the user's own designs and the application's templates.
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // No storage name: off the record, nothing is written to disk. Kept for the life of
        // the process: a profile must outlive every page on it, and windows may still hold
        // previews when the application object goes.
        shared = new QWebEngineProfile;
        shared->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        shared->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return shared;
}

class PreviewView final : public QWebEngineView {
public:
    PreviewView(QWidget* parent, std::function<void(bool)> rendered)
        : QWebEngineView(parent)
        , m_rendered(std::move(rendered)) {
        setPage(new QWebEnginePage(profile(), this));
        setAcceptDrops(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        m_fallback.setSingleShot(true);
        m_fallback.setInterval(kRenderedFallbackMs);
        connect(&m_fallback, &QTimer::timeout, this, [this] { report(m_loaded); });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (!m_waiting)
                return;
            m_loaded = ok;
            page()->runJavaScript(QString::fromLatin1(kAfterTwoFrames));
            m_fallback.start();
        });
        connect(this, &QWebEngineView::titleChanged, this, [this](const QString& title) {
            if (m_waiting && title == kRenderedTitle)
                // The frame reaches the view a moment after the page drew it.
                QTimer::singleShot(30, this, [this] { report(m_loaded); });
        });
    }
    ~PreviewView() override {
        // The page goes before the view it belongs to.
        delete page();
    }

    void load(const QString& html) {
        m_waiting = true;
        m_loaded = false;
        m_fallback.stop();
        setHtml(html, QUrl());
    }

private:
    void report(bool ok) {
        if (!m_waiting)
            return;
        m_waiting = false;
        m_fallback.stop();
        if (m_rendered)
            m_rendered(ok);
    }

    std::function<void(bool)> m_rendered;
    QTimer m_fallback;
    bool m_waiting = false;
    bool m_loaded = false;
};

QWidget* createView(QWidget* parent, std::function<void(bool)> rendered) {
    return new PreviewView(parent, std::move(rendered));
}

void setHtml(QWidget* view, const QString& html) {
    if (auto* preview = dynamic_cast<PreviewView*>(view))
        preview->load(html);
}

QImage grab(QWidget* view) {
    return view ? view->grab().toImage() : QImage();
}

void snapshot(const QString& html, QSize viewport, QObject* context,
              std::function<void(const QImage&)> done) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (done)
            done(QImage());
        return;
    }
    QPointer<QObject> alive(context);
    auto view = std::make_shared<QPointer<PreviewView>>();
    *view = new PreviewView(nullptr, [view, alive, done = std::move(done)](bool ok) {
        PreviewView* shown = *view;
        const QImage picture = ok && shown ? shown->grab().toImage() : QImage();
        if (shown)
            shown->deleteLater();
        if (alive && done)
            done(picture);
    });
    PreviewView* shown = *view;
    // Drawn, but never on the screen.
    shown->setAttribute(Qt::WA_DontShowOnScreen);
    shown->resize(viewport);
    shown->show();
    shown->load(html);
}

const WebPreviewModule kTable{&createView, &setHtml, &grab, &snapshot};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
