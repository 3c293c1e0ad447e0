#include "app/ui/EulaWindow.h"

#include "app/EulaViewModel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sv {

EulaWindow::EulaWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_model(new EulaViewModel(false, this)) {
    setWindowTitle(QStringLiteral("End-User License Agreement"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("eulaText"));
    text->setHtml(m_model->document());
    layout->addWidget(text, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* disagree = new QPushButton(QStringLiteral("Disagree"), this);
    disagree->setObjectName(QStringLiteral("disagree"));
    auto* agree = new QPushButton(QStringLiteral("Agree"), this);
    agree->setObjectName(QStringLiteral("agree"));
    agree->setDefault(true);
    row->addWidget(disagree);
    row->addWidget(agree);
    layout->addLayout(row);
    connect(agree, &QPushButton::clicked, m_model, &EulaViewModel::agree);
    connect(disagree, &QPushButton::clicked, m_model, &EulaViewModel::disagree);
    connect(m_model, &EulaViewModel::closeRequested, this, [this] {
        m_closing = true;
        close();
    });
    connect(m_model, &EulaViewModel::quitRequested, this, [] { QCoreApplication::exit(0); });
    resize(560, 480);
}

void EulaWindow::closeEvent(QCloseEvent* event) {
    // Only Agree closes it; Disagree asks whether to quit.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace sv
