#include "annotation/editor/ui/AutoRedactPanel.h"

#include "annotation/editor/AutoRedactPanelModel.h"
#include "annotation/editor/AutoRedactTexts.h"
#include "platform/ui/SymbolIcons.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

namespace T = autoredacttexts;

QLabel* label(const QString& text, double scale, bool bold, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

// A symbol in `colour` whatever colour the theme drew it in (symbolic icons come dark).
QIcon tinted(const QString& symbol, const QColor& colour, int side) {
    const QIcon source = symbolicons::icon(symbol, colour);
    QIcon out;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = source.pixmap(QSize(side, side), ratio);
        if (pixmap.isNull())
            continue;
        QPainter p(&pixmap);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatio()), colour);
        p.end();
        out.addPixmap(pixmap);
    }
    return out;
}

void secondary(QWidget* w) {
    w->setForegroundRole(QPalette::PlaceholderText);
}

} // namespace

AutoRedactPanel::AutoRedactPanel(AutoRedactPanelModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("autoRedactPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QColor ink = palette().color(QPalette::WindowText);

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(6);
    auto* eye = new QLabel(this);
    eye->setPixmap(tinted(autoredactsymbols::header, palette().color(QPalette::PlaceholderText), 14)
                       .pixmap(14, 14));
    headerRow->addWidget(eye);
    headerRow->addWidget(label(model->header(), 1.0, true, this), 1);
    column->addLayout(headerRow);

    m_description = label(QString(), 0.8, false, this);
    m_description->setObjectName(QStringLiteral("autoRedactDescription"));
    secondary(m_description);
    column->addSpacing(4);
    column->addWidget(m_description);
    column->addSpacing(12);

    auto* builtIn = label(QString::fromUtf8(T::builtIn), 0.85, true, this);
    secondary(builtIn);
    column->addWidget(builtIn);
    column->addSpacing(6);
    const QStringList titles = model->categoryTitles();
    for (int i = 0; i < titles.size(); ++i) {
        auto* toggle = new QCheckBox(titles.at(i), this);
        toggle->setObjectName(QStringLiteral("autoRedactCategory%1").arg(i));
        connect(toggle, &QCheckBox::toggled, model,
                [model, i](bool on) { model->setCategory(i, on); });
        m_categories << toggle;
        if (i > 0)
            column->addSpacing(6);
        column->addWidget(toggle);
    }
    column->addSpacing(12);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    column->addSpacing(12);

    auto* rulesHeader = new QHBoxLayout;
    auto* rulesTitle = label(QString::fromUtf8(T::customRules), 0.85, true, this);
    rulesTitle->setWordWrap(false);
    secondary(rulesTitle);
    rulesHeader->addWidget(rulesTitle);
    rulesHeader->addStretch(1);
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("autoRedactAdd"));
    add->setAutoRaise(true);
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setText(QString::fromUtf8(T::add));
    add->setIcon(tinted(autoredactsymbols::add, ink, 12));
    add->setIconSize(QSize(12, 12));
    add->setToolTip(QString::fromUtf8(T::addHelp));
    connect(add, &QToolButton::clicked, model, &AutoRedactPanelModel::addRule);
    rulesHeader->addWidget(add);
    column->addLayout(rulesHeader);
    column->addSpacing(6);

    m_rules = new QVBoxLayout;
    m_rules->setContentsMargins(0, 0, 0, 4);
    m_rules->setSpacing(8);
    column->addLayout(m_rules);
    m_empty = label(QString::fromUtf8(T::noRules), 0.8, false, this);
    m_empty->setObjectName(QStringLiteral("autoRedactNoRules"));
    secondary(m_empty);
    column->addWidget(m_empty);
    column->addSpacing(12);

    m_run = new QPushButton(this);
    m_run->setObjectName(QStringLiteral("autoRedactRun"));
    m_run->setIcon(tinted(autoredactsymbols::run, ink, 16));
    m_run->setMinimumHeight(30);
    connect(m_run, &QPushButton::clicked, model, &AutoRedactPanelModel::run);
    column->addWidget(m_run);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("autoRedactProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    column->addSpacing(4);
    column->addWidget(m_progress);
    m_status = label(QString(), 0.85, false, this);
    m_status->setObjectName(QStringLiteral("autoRedactStatus"));
    column->addWidget(m_status);

    connect(model, &AutoRedactPanelModel::changed, this, &AutoRedactPanel::sync);
    connect(model, &AutoRedactPanelModel::rulesChanged, this, &AutoRedactPanel::rebuildRules);
    rebuildRules();
    sync();
}

void AutoRedactPanel::sync() {
    m_description->setText(m_model->description());
    const QList<bool> on = m_model->categories();
    for (qsizetype i = 0; i < m_categories.size() && i < on.size(); ++i) {
        const QSignalBlocker quiet(m_categories.at(i));
        m_categories.at(i)->setChecked(on.at(i));
    }
    m_run->setText(m_model->runTitle());
    m_run->setToolTip(m_model->runHelp());
    m_run->setEnabled(m_model->runEnabled());
    m_progress->setVisible(m_model->busy());
    m_status->setText(m_model->status());
    m_status->setVisible(!m_model->status().isEmpty());
    QPalette p = palette();
    if (m_model->statusIsError())
        p.setColor(QPalette::WindowText, Qt::red);
    m_status->setPalette(p);
}

void AutoRedactPanel::rebuildRules() {
    while (QLayoutItem* item = m_rules->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QColor ink = palette().color(QPalette::WindowText);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    int n = 0;
    for (const AutoRedactCustomRule& rule : m_model->rules()) {
        auto* row = new QFrame(this);
        row->setObjectName(QStringLiteral("autoRedactRule%1").arg(n++));
        row->setAutoFillBackground(true);
        row->setBackgroundRole(QPalette::Base);
        row->setFrameShape(QFrame::StyledPanel);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(6);
        auto* enabled = new QCheckBox(row);
        enabled->setObjectName(QStringLiteral("autoRedactRuleEnabled"));
        enabled->setChecked(rule.isEnabled);
        const QUuid id = rule.id;
        AutoRedactPanelModel* model = m_model;
        connect(enabled, &QCheckBox::toggled, model,
                [model, id](bool on) { model->setRuleEnabled(id, on); });
        h->addWidget(enabled, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = label(AutoRedactPanelModel::ruleTitle(rule), 0.85, false, row);
        title->setObjectName(QStringLiteral("autoRedactRuleTitle"));
        texts->addWidget(title);
        auto* pattern = new QLabel(rule.pattern, row);
        pattern->setObjectName(QStringLiteral("autoRedactRulePattern"));
        QFont f = mono;
        f.setPointSizeF(font().pointSizeF() * 0.8);
        pattern->setFont(f);
        pattern->setWordWrap(true);
        secondary(pattern);
        texts->addWidget(pattern);
        h->addLayout(texts, 1);
        auto* edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("autoRedactRuleEdit"));
        edit->setAutoRaise(true);
        edit->setIcon(tinted(autoredactsymbols::edit, ink, 16));
        edit->setToolTip(QString::fromUtf8(T::editRule));
        connect(edit, &QToolButton::clicked, model, [model, id] { model->editRule(id); });
        h->addWidget(edit, 0, Qt::AlignVCenter);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("autoRedactRuleDelete"));
        remove->setAutoRaise(true);
        remove->setIcon(tinted(autoredactsymbols::remove, Qt::red, 16));
        remove->setToolTip(QString::fromUtf8(T::deleteRule));
        // The row goes with the list it is part of: removed on a later turn.
        connect(
            remove, &QToolButton::clicked, model, [model, id] { model->removeRule(id); },
            Qt::QueuedConnection);
        h->addWidget(remove, 0, Qt::AlignVCenter);
        m_rules->addWidget(row);
    }
    m_empty->setVisible(m_model->rulesEmpty());
}

} // namespace sv
