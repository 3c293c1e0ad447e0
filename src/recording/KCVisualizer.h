#pragma once

// The keystroke overlay of recordings. Visualizers are registered by name through factories;
// the only one is "Default": rounded dark bezels with the glyph text of command-like keystrokes
// (Command or Control held), stacked upward from a point 10 points inside the recorded area's
// lower-left corner. Each command-like keystroke starts its own bezel; a bezel takes no more
// keys 0.5 s after its last one, fades 2 s after its last key over 0.2 s (30 steps a second) and
// is then removed. This model keeps the bezels; the overlay window draws them. Main thread.

#include "recording/Keystroke.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QTimer;

namespace sv {

class KCVisualizer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<KCVisualizer>()>;

    static void registerVisualizerFactory(Factory factory, const QString& name);
    // Nothing when no factory is registered under the name.
    static std::unique_ptr<KCVisualizer> visualizerWithName(const QString& name);
    static QStringList availableVisualizerFactories();

    using QObject::QObject;
    virtual QString visualizerName() const = 0;
    virtual void showVisualizer() = 0;
    virtual void hideVisualizer() = 0;
    virtual void deactivateVisualizer() = 0;
    virtual void noteKeyEvent(const KCKeystroke& keystroke) = 0;
    virtual void noteFlagsChanged(quint64 flags) {}
    virtual void noteMouseEvent(const KCMouseEvent& event) = 0;
};

// Registers the "Default" factory (once; later calls do nothing).
void registerDefaultVisualizerFactory();

class KCDefaultVisualizer : public KCVisualizer {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    // Where the lowest bezel's lower-left corner sits (global, top-left origin).
    Q_PROPERTY(QPoint anchor READ anchor NOTIFY anchorChanged)
    // Oldest first; the newest bezel is the lowest.
    Q_PROPERTY(QStringList bezelTexts READ bezelTexts NOTIFY bezelsChanged)
    Q_PROPERTY(QVariantList bezelOpacities READ bezelOpacities NOTIFY bezelsChanged)
    // 16 points for a small recorded area (VXVisualiserSize), else 36.
    Q_PROPERTY(int fontPointSize READ fontPointSize NOTIFY bezelsChanged)
    // The overlay window's title (window lists, never drawn).
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    static constexpr int kLineBreakMs = 500;
    static constexpr int kFadeDelayMs = 2000;
    static constexpr int kFadeMs = 200;
    static constexpr int kFadeFramesPerSecond = 30;
    // Geometry of a bezel, in points.
    static constexpr int kInset = 6;
    static constexpr int kGap = 10;
    static constexpr int kRadius = 16;
    static constexpr double kBackgroundAlpha = 0.75;

    explicit KCDefaultVisualizer(QObject* parent = nullptr);
    ~KCDefaultVisualizer() override;

    QString visualizerName() const override { return QStringLiteral("Default"); }
    void showVisualizer() override;
    void hideVisualizer() override;
    void deactivateVisualizer() override;
    // Passes command-like keystrokes on (shouldOnlyDisplayCommandKeys).
    void noteKeyEvent(const KCKeystroke& keystroke) override;
    void noteMouseEvent(const KCMouseEvent& event) override;

    void addKeystroke(const KCKeystroke& keystroke);
    // The window's lower-left corner (setFrame:).
    void setFrame(const QPoint& lowerLeft);

    bool isVisible() const { return m_visible; }
    QPoint anchor() const { return m_anchor; }
    QStringList bezelTexts() const;
    QVariantList bezelOpacities() const;
    int fontPointSize() const;
    QString title() const { return QStringLiteral("Keystrokes"); }

Q_SIGNALS:
    void visibleChanged();
    void anchorChanged();
    void bezelsChanged();

private:
    struct Bezel;
    void scheduleFade(Bezel& bezel);
    void fadeStep(Bezel* bezel);

    bool m_visible = false;
    QPoint m_anchor{10, 10};
    std::vector<std::unique_ptr<Bezel>> m_bezels;
    Bezel* m_current = nullptr;
    QTimer* m_lineBreak = nullptr;
};

} // namespace sv
