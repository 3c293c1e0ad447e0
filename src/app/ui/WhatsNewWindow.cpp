#include "app/ui/WhatsNewWindow.h"

#include "app/WhatsNewHelper.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sv {

namespace {

// The icon theme names nearest to each feature's symbol.
QIcon featureIcon(const QString& symbol) {
    static const QHash<QString, QString> themeNames = {
        {QStringLiteral("photo.artframe"), QStringLiteral("image-x-generic")},
        {QStringLiteral("lock.shield"), QStringLiteral("security-high")},
        {QStringLiteral("sparkles"), QStringLiteral("starred")},
        {QStringLiteral("checkerboard.rectangle"), QStringLiteral("view-grid")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("textformat.abc.dottedunderline"), QStringLiteral("format-text-underline")},
    };
    return QIcon::fromTheme(themeNames.value(symbol), QApplication::windowIcon());
}

} // namespace

WhatsNewWindow::WhatsNewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new WhatsNewViewModel(this)) {
    setWindowTitle(QString());
    auto* outer = new QVBoxLayout(this);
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
    auto* title = new QLabel(QStringLiteral("<span style='font-size:26pt; font-weight:900'>%1</span>")
                                 .arg(m_model->title().toHtmlEscaped()),
                             content);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(8, 8, 8, 8);
    column->addWidget(title);
    auto* subtitle = new QLabel(m_model->subtitle(), content);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    auto* rows = new QGridLayout;
    int r = 0;
    for (const WhatsNewFeature& feature : m_model->features()) {
        auto* symbol = new QLabel(content);
        symbol->setPixmap(featureIcon(feature.symbol).pixmap(38, 38));
        rows->addWidget(symbol, r, 0, Qt::AlignTop);
        auto* text = new QLabel(content);
        text->setObjectName(QStringLiteral("feature%1").arg(r));
        text->setWordWrap(true);
        text->setTextFormat(Qt::MarkdownText);
        text->setText(QStringLiteral("**%1**\n\n%2").arg(feature.title, feature.description));
        rows->addWidget(text, r, 1);
        ++r;
    }
    rows->setColumnStretch(1, 1);
    column->addLayout(rows);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* getStarted = new QPushButton(m_model->getStartedTitle(), this);
    getStarted->setObjectName(QStringLiteral("getStarted"));
    getStarted->setDefault(true);
    connect(getStarted, &QPushButton::clicked, m_model, &WhatsNewViewModel::getStarted);
    outer->addWidget(getStarted);
    auto* changelog = new QPushButton(m_model->openChangelogTitle(), this);
    changelog->setObjectName(QStringLiteral("openChangelog"));
    changelog->setFlat(true);
    connect(changelog, &QPushButton::clicked, m_model, &WhatsNewViewModel::openChangelog);
    outer->addWidget(changelog, 0, Qt::AlignHCenter);
    resize(550, 670);
}

} // namespace sv
