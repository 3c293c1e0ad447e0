#include "app/ui/WhatsNewWindow.h"

#include "app/WhatsNewHelper.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sv {

namespace {

// A feature's symbol in the label's text colour, sharp at the screen's scale.
QPixmap featurePixmap(const WhatsNewFeature& feature, const QWidget* label, int points) {
    const qreal ratio = label->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(WhatsNewViewModel::featureImage(
        feature, qRound(points * ratio), label->palette().color(QPalette::WindowText)));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

WhatsNewWindow::WhatsNewWindow(WhatsNewViewModel* model, QWidget* parent)
    : DialogWindow(model, parent), m_model(model) {
    QVBoxLayout* outer = contentLayout();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    auto* icon = new QLabel(content);
    icon->setPixmap(QApplication::windowIcon().pixmap(42, 42));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(m_model->title(), content);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    makeHeading(title, 2.2);
    column->addWidget(title);
    auto* subtitle = new QLabel(m_model->subtitle(), content);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    makeSecondary(subtitle);
    column->addWidget(subtitle);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(14);
    rows->setVerticalSpacing(12);
    int r = 0;
    for (const WhatsNewFeature& feature : m_model->features()) {
        auto* symbol = new QLabel(content);
        symbol->setObjectName(QStringLiteral("symbol%1").arg(r));
        symbol->setPixmap(featurePixmap(feature, symbol, 34));
        rows->addWidget(symbol, r, 0, Qt::AlignTop);
        auto* text = new QLabel(content);
        text->setObjectName(QStringLiteral("feature%1").arg(r));
        text->setWordWrap(true);
        text->setTextFormat(Qt::MarkdownText);
        text->setText(WhatsNewViewModel::featureMarkdown(feature));
        rows->addWidget(text, r, 1);
        ++r;
    }
    rows->setColumnStretch(1, 1);
    column->addLayout(rows);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    QDialogButtonBox* buttons = buttonBox();
    buttons->setCenterButtons(true);
    QPushButton* changelog = buttons->addButton(m_model->openChangelogTitle(), QDialogButtonBox::HelpRole);
    changelog->setObjectName(QStringLiteral("openChangelog"));
    changelog->setAutoDefault(false);
    connect(changelog, &QPushButton::clicked, m_model, &WhatsNewViewModel::openChangelog);
    QPushButton* getStarted = buttons->addButton(m_model->getStartedTitle(), QDialogButtonBox::AcceptRole);
    getStarted->setObjectName(QStringLiteral("getStarted"));
    getStarted->setDefault(true);
    connect(getStarted, &QPushButton::clicked, m_model, &WhatsNewViewModel::getStarted);
}

} // namespace sv
