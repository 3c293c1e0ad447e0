#include "recording/ui/ProgressWindow.h"

#include "recording/RecordingIndicators.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace sv {

ProgressWindow::ProgressWindow(ProgressWindowModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_model(model) {
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    auto* spinner = new QProgressBar(this);
    spinner->setRange(0, 0); // busy
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 10);
    m_label = new QLabel(this);
    layout->addWidget(spinner);
    layout->addWidget(m_label);
    connect(&model, &ProgressWindowModel::appeared, this, &ProgressWindow::appear);
    connect(&model, &ProgressWindowModel::raised, this, [this] {
        raise();
        activateWindow();
    });
    connect(&model, &ProgressWindowModel::closed, this, &QWidget::hide);
    if (model.isVisible())
        appear();
}

QString ProgressWindow::labelText() const {
    return m_label->text();
}

void ProgressWindow::appear() {
    m_label->setText(m_model.labelText());
    adjustSize();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    move(ProgressWindowModel::topRightOrigin(area, size(), scale));
    show();
    raise();
    activateWindow();
}

} // namespace sv
