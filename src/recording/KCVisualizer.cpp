#include "recording/KCVisualizer.h"

#include "platform/Log.h"
#include "recording/VXScreenCapture.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <algorithm>

namespace sv {

namespace {

QMap<QString, KCVisualizer::Factory>& registry() {
    static QMap<QString, KCVisualizer::Factory> factories;
    return factories;
}

} // namespace

void KCVisualizer::registerVisualizerFactory(Factory factory, const QString& name) {
    registry().insert(name, std::move(factory));
}

std::unique_ptr<KCVisualizer> KCVisualizer::visualizerWithName(const QString& name) {
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !*it)
        return nullptr;
    return (*it)();
}

QStringList KCVisualizer::availableVisualizerFactories() {
    return registry().keys();
}

void registerDefaultVisualizerFactory() {
    if (registry().contains(QStringLiteral("Default")))
        return;
    KCVisualizer::registerVisualizerFactory([] { return std::make_unique<KCDefaultVisualizer>(); },
                                            QStringLiteral("Default"));
}

struct KCDefaultVisualizer::Bezel {
    QString text;
    // The last key joined: a key named by a word ("Ctrl+C", "Tab") stands apart from the next.
    QString lastKey;
    double opacity = 1.0;
    QTimer fadeStart;
    QTimer fade;
    QElapsedTimer fading;
};

KCDefaultVisualizer::KCDefaultVisualizer(QObject* parent)
    : KCVisualizer(parent)
    , m_lineBreak(new QTimer(this)) {
    m_lineBreak->setSingleShot(true);
    m_lineBreak->setInterval(kLineBreakMs);
    connect(m_lineBreak, &QTimer::timeout, this, [this] { m_current = nullptr; });
}

KCDefaultVisualizer::~KCDefaultVisualizer() = default;

void KCDefaultVisualizer::showVisualizer() {
    if (m_visible)
        return;
    m_visible = true;
    Q_EMIT visibleChanged();
}

void KCDefaultVisualizer::hideVisualizer() {
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT visibleChanged();
}

void KCDefaultVisualizer::deactivateVisualizer() {
    hideVisualizer();
}

void KCDefaultVisualizer::noteKeyEvent(const KCKeystroke& keystroke) {
    if (keystroke.isCommand())
        addKeystroke(keystroke);
}

void KCDefaultVisualizer::noteMouseEvent(const KCMouseEvent& event) {
    SV_LOG_DEBUG(QStringLiteral("================> addMouseEvent: %1").arg(event.description()));
}

void KCDefaultVisualizer::setFrame(const QPoint& lowerLeft) {
    if (m_anchor == lowerLeft)
        return;
    m_anchor = lowerLeft;
    Q_EMIT anchorChanged();
}

void KCDefaultVisualizer::addKeystroke(const KCKeystroke& keystroke) {
    m_lineBreak->stop();
    const QString text = keystroke.convertToString();
    if (keystroke.isCommand())
        m_current = nullptr;
    if (m_current) {
        if (text.size() > 1 || m_current->lastKey.size() > 1)
            m_current->text += QLatin1Char(' ');
        m_current->text += text;
        m_current->lastKey = text;
        scheduleFade(*m_current);
    } else {
        auto bezel = std::make_unique<Bezel>();
        bezel->text = text;
        bezel->lastKey = text;
        Bezel* raw = bezel.get();
        raw->fadeStart.setSingleShot(true);
        raw->fadeStart.setInterval(kFadeDelayMs);
        connect(&raw->fadeStart, &QTimer::timeout, this, [this, raw] {
            raw->fading.start();
            raw->fade.start();
        });
        raw->fade.setInterval(1000 / kFadeFramesPerSecond);
        connect(&raw->fade, &QTimer::timeout, this, [this, raw] { fadeStep(raw); });
        m_bezels.push_back(std::move(bezel));
        m_current = raw;
        scheduleFade(*raw);
    }
    Q_EMIT bezelsChanged();
    m_lineBreak->start();
}

void KCDefaultVisualizer::scheduleFade(Bezel& bezel) {
    bezel.fade.stop();
    bezel.opacity = 1.0;
    bezel.fadeStart.start();
}

void KCDefaultVisualizer::fadeStep(Bezel* bezel) {
    const double progress = std::min(1.0, bezel->fading.elapsed() / double(kFadeMs));
    bezel->opacity = 1.0 - progress;
    if (progress < 1.0) {
        Q_EMIT bezelsChanged();
        return;
    }
    if (m_current == bezel)
        m_current = nullptr;
    const auto it = std::find_if(m_bezels.begin(), m_bezels.end(),
                                 [bezel](const auto& b) { return b.get() == bezel; });
    if (it != m_bezels.end()) {
        // Deleted later: this runs inside the bezel's own timer.
        Bezel* gone = it->release();
        m_bezels.erase(it);
        gone->fade.stop();
        QTimer::singleShot(0, this, [gone] { delete gone; });
    }
    Q_EMIT bezelsChanged();
}

QStringList KCDefaultVisualizer::bezelTexts() const {
    QStringList texts;
    for (const auto& b : m_bezels)
        texts << b->text;
    return texts;
}

QVariantList KCDefaultVisualizer::bezelOpacities() const {
    QVariantList opacities;
    for (const auto& b : m_bezels)
        opacities << b->opacity;
    return opacities;
}

int KCDefaultVisualizer::fontPointSize() const {
    return VXVisualiserSize::sharedInstance().smallVisualiser ? 16 : 36;
}

} // namespace sv
