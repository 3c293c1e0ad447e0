#include "app/ui/StandInWindow.h"

#include "app/WindowOpeners.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

namespace {

const QList<QPair<QString, StandInText>>& table() {
    static const QList<QPair<QString, StandInText>> texts = {
        {windows::settings,
         {QStringLiteral("Settings"),
          QStringLiteral("The settings window comes with a later release; until then \"svtool defaults\" changes settings.")}},
        {windows::history,
         {QStringLiteral("Upload History"),
          QStringLiteral("The history window comes with a later release; until then \"svtool history list\" shows it.")}},
        {windows::scheduledDeletions,
         {QStringLiteral("Scheduled Automatic File Deletions"),
          QStringLiteral("This window comes with a later release; \"svtool history list --json\" shows each deletion date.")}},
        {windows::survey,
         {QStringLiteral("Survey"), QStringLiteral("The user survey comes with a later release.")}},
        {windows::wizard,
         {QStringLiteral("New Connection"),
          QStringLiteral("The connection wizard comes with a later release; until then \"svtool connections add\" adds one.")}},
        {windows::screenRecording,
         {QStringLiteral("Screen Recording"), QStringLiteral("Screen recording comes with a later release.")}},
    };
    return texts;
}

} // namespace

StandInText standInText(const QString& windowName) {
    for (const auto& [name, text] : table())
        if (name == windowName)
            return text;
    return {};
}

QStringList standInWindowNames() {
    QStringList names;
    for (const auto& entry : table())
        names << entry.first;
    return names;
}

StandInWindow::StandInWindow(const QString& title, const QString& line, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("<b style='font-size:14pt'>%1</b>").arg(title.toHtmlEscaped()), this);
    layout->addWidget(heading);
    auto* text = new QLabel(line, this);
    text->setObjectName(QStringLiteral("standInLine"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text, 1, Qt::AlignTop);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(close);
    layout->addLayout(row);
    resize(460, 150);
}

} // namespace sv
