#pragma once

// The widgets of the inspector's backdrop section, crop panel and layers panel, each drawing its
// model (InspectorPanels.h) and handing every click back to it, and the step that puts them into
// the inspector column's slots whenever the column is rebuilt.

#include "annotation/editor/InspectorPanels.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;

namespace sv {

class ColorWell;
class InspectorSidebar;

// One backdrop tile: its content clipped to a rounded rectangle, the accent border while chosen.
class BackdropTile : public QAbstractButton {
    Q_OBJECT
public:
    enum class Content { none, backdrop, add };
    BackdropTile(Content content, std::optional<GradientType> type, QSize size,
                 QWidget* parent = nullptr);
    std::optional<GradientType> type() const { return m_type; }
    void setChosen(bool chosen);
    bool chosen() const { return m_chosen; }
    // Drops the drawn content (the wallpaper or the colour changed).
    void invalidate();
    void setEnvironment(const BackdropEnvironment& environment) { m_environment = environment; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content m_content;
    std::optional<GradientType> m_type;
    bool m_chosen = false;
    BackdropEnvironment m_environment;
    QPixmap m_drawn;
};

class BackdropSectionWidget : public QWidget {
    Q_OBJECT
public:
    BackdropSectionWidget(BackdropSectionModel* model, QWidget* parent = nullptr);
    BackdropSectionModel* model() const { return m_model; }
    BackdropTile* tile(const QString& name) const;
    ColorWell* customColorWell() const { return m_well; }
    // The custom wallpaper tile's context menu, built apart from its showing.
    QMenu* wallpaperMenu();

private:
    void sync();
    BackdropEnvironment environment() const;

    BackdropSectionModel* m_model;
    QList<BackdropTile*> m_tiles;
    BackdropTile* m_customWallpaper = nullptr;
    ColorWell* m_well = nullptr;
    QWidget* m_wellFrame = nullptr;
    QString m_wallpaperShown;
    QList<std::function<void()>> m_updates;
};

class CropPanelWidget : public QWidget {
    Q_OBJECT
public:
    CropPanelWidget(CropPanelModel* model, QWidget* parent = nullptr);

private:
    void sync();
    CropPanelModel* m_model;
    QList<std::function<void()>> m_updates;
};

// Draws a layer row (eye, title, forward, backward, trash) and turns a click into its action.
class LayerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { row, eye, forward, backward, trash };
    explicit LayerRowDelegate(LayersModel* model, QObject* parent = nullptr);
    static constexpr int kRowHeight = 32;
    // Where each part of a row of `rect` lies.
    static QRect partRect(Part part, const QRect& rect);
    static Part partAt(QPoint point, const QRect& rect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    LayersModel* m_model;
};

class LayersPanelWidget : public QWidget {
    Q_OBJECT
public:
    LayersPanelWidget(LayersModel* model, QWidget* parent = nullptr);
    QListView* list() const { return m_list; }

private:
    void fitHeight();
    LayersModel* m_model;
    QListView* m_list = nullptr;
};

// Fills the sidebar's slots now and after each rebuild of its column.
void installInspectorPanels(InspectorSidebar* sidebar, AnnotationViewModel* editor);

} // namespace sv
