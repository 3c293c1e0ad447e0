#include "history/ui/ManageTagsWindow.h"

#include "history/ManageTagsViewModel.h"
#include "history/ui/TagSheets.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

QIcon symbol(const QWidget* widget, const QString& name) {
    return symbolicons::templateIcon(name, widget->palette().color(QPalette::WindowText));
}

QLabel* symbolLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbol(parent, name).pixmap(QSize(16, 16), parent->devicePixelRatioF()));
    label->setFixedSize(16, 16);
    return label;
}

QPushButton* button(QWidget* parent, const QString& title, const QString& name) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ManageTagsWindow::ManageTagsWindow(ManageTagsViewModel* model, QWidget* parent)
    : ClosingWindow(model, parent)
    , m_model(model) {
    if (!m_model->parent())
        m_model->setParent(this);
    m_pages = new QStackedWidget(this);
    m_pages->setMinimumSize(m_model->minimumSize());

    // The list of tags.
    auto* scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("tags"));
    scroll->setWidgetResizable(true);
    m_list = new QWidget(scroll);
    m_entries = new QVBoxLayout(m_list);
    m_entries->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_list);
    m_pages->addWidget(scroll);

    // The empty state.
    auto* empty = new QWidget(m_pages);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* emptyText = new QLabel(m_model->emptyText(), empty);
    emptyText->setObjectName(QStringLiteral("emptyText"));
    connect(m_model, &ManageTagsViewModel::tagsChanged, emptyText,
            [this, emptyText] { emptyText->setText(m_model->emptyText()); });
    emptyText->setAlignment(Qt::AlignCenter);
    makeSecondary(emptyText);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addSpacing(16);
    auto* emptyAdd = button(empty, m_model->addTagTitle(), QStringLiteral("emptyAddTag"));
    connect(emptyAdd, &QPushButton::clicked, m_model, &ManageTagsViewModel::showAddTag);
    emptyLayout->addWidget(emptyAdd, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_pages->addWidget(empty);
    setCentralWidget(m_pages);

    // The tool bar: "plus", then the apply item.
    auto* toolbar = addToolBar(m_model->navigationTitle());
    toolbar->setObjectName(QStringLiteral("manageTagsToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_add = new QToolButton(toolbar);
    m_add->setObjectName(QStringLiteral("addTag"));
    m_add->setIcon(symbol(this, m_model->addTagSymbol()));
    m_add->setToolTip(m_model->addTagTitle());
    m_add->setAccessibleName(m_model->addTagTitle());
    connect(m_add, &QToolButton::clicked, m_model, &ManageTagsViewModel::showAddTag);
    toolbar->addWidget(m_add);
    auto* busy = new QProgressBar(toolbar);
    busy->setObjectName(QStringLiteral("applyingIndicator"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(32, 10);
    toolbar->addWidget(busy)->setObjectName(QStringLiteral("applyingIndicatorAction"));
    m_apply = new QToolButton(toolbar);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_apply, &QToolButton::clicked, m_model, &ManageTagsViewModel::showApply);
    toolbar->addWidget(m_apply);
    const QList<QAction*> actions = toolbar->actions();
    QAction* busyAction = actions.value(actions.size() - 2);
    bindProperty(m_apply, m_model, &ManageTagsViewModel::applyingChanged, [this, busyAction] {
        m_apply->setText(m_model->applyTitle());
        m_apply->setIcon(m_model->applySymbol().isEmpty() ? QIcon()
                                                          : symbol(this, m_model->applySymbol()));
        m_apply->setEnabled(m_model->applyEnabled());
        busyAction->setVisible(m_model->applying());
    });

    // The view asks for its minimum size, as far as the screen has room for it with the tool bar.
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableSize() * 0.9 - QSize(0, toolbar->sizeHint().height());
        m_pages->setMinimumSize(m_model->minimumSize().boundedTo(room));
    }

    connect(m_model, &ManageTagsViewModel::tagsChanged, this, &ManageTagsWindow::rebuild);
    connect(m_model, &ManageTagsViewModel::showingChanged, this, &ManageTagsWindow::followSheets);
    rebuild();
}

void ManageTagsWindow::rebuild() {
    m_pages->setCurrentIndex(m_model->isEmpty() ? 1 : 0);
    while (QLayoutItem* item = m_entries->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const TagEntryLook& tag : m_model->tags()) {
        auto* entry = new QFrame(m_list);
        entry->setObjectName(QStringLiteral("tag:") + tag.identifier);
        entry->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(8, 4, 8, 4);

        auto* header = new QHBoxLayout;
        header->addWidget(symbolLabel(entry, tag.icon));
        auto* name = new ElidedLabel(entry);
        name->setObjectName(QStringLiteral("name"));
        name->setText(tag.name);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        header->addWidget(name, 1);
        const QString id = tag.identifier;
        QPushButton* addRule = button(entry, m_model->addRuleTitle(), QStringLiteral("addRule"));
        connect(addRule, &QPushButton::clicked, m_model, [this, id] { m_model->showAddRule(id); });
        header->addWidget(addRule);
        auto* icon = new QToolButton(entry);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setIcon(symbol(entry, tag.icon));
        icon->setToolTip(m_model->iconToolTip());
        icon->setAccessibleName(m_model->iconToolTip());
        connect(icon, &QToolButton::clicked, m_model, [this, id] { m_model->chooseIcon(id); });
        header->addWidget(icon);
        QPushButton* rename = button(entry, m_model->renameTitle(), QStringLiteral("rename"));
        connect(rename, &QPushButton::clicked, m_model, [this, id] { m_model->showRename(id); });
        header->addWidget(rename);
        QPushButton* remove = button(entry, m_model->deleteTitle(), QStringLiteral("delete"));
        connect(remove, &QPushButton::clicked, m_model, [this, id] { m_model->deleteTag(id); });
        header->addWidget(remove);
        column->addLayout(header);

        auto* captionRow = new QHBoxLayout;
        auto* caption = new QLabel(m_model->caption(), entry);
        QFont small = caption->font();
        small.setPointSizeF(small.pointSizeF() * 12.0 / 13.0);
        caption->setFont(small);
        makeSecondary(caption);
        captionRow->addWidget(caption);
        if (tag.rules.isEmpty()) {
            auto* none = new QLabel(m_model->noRulesText(), entry);
            none->setObjectName(QStringLiteral("noRules"));
            none->setFont(small);
            makeSecondary(none);
            captionRow->addWidget(none);
        }
        captionRow->addStretch();
        column->addLayout(captionRow);

        for (const TagRuleLook& rule : tag.rules) {
            auto* row = new QWidget(entry);
            row->setObjectName(QStringLiteral("rule:") + rule.identifier);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 2);
            for (const TagRulePartLook& part : rule.parts) {
                auto* partLayout = new QHBoxLayout;
                partLayout->setSpacing(4);
                partLayout->addWidget(symbolLabel(row, part.symbol));
                partLayout->addWidget(new QLabel(part.text, row));
                rowLayout->addLayout(partLayout);
            }
            rowLayout->addStretch();
            const QString ruleId = rule.identifier;
            QPushButton* removeRule =
                button(row, m_model->deleteTitle(), QStringLiteral("deleteRule"));
            connect(removeRule, &QPushButton::clicked, m_model,
                    [this, ruleId] { m_model->deleteRule(ruleId); });
            rowLayout->addWidget(removeRule);
            column->addWidget(row);
        }
        m_entries->addWidget(entry);
    }
}

void ManageTagsWindow::followSheets() {
    if (m_model->showingAddRuleAlert() && !m_ruleSheet) {
        m_ruleSheet = new TagRuleSheet(m_model->ruleSheet(), this);
        m_ruleSheet->setAttribute(Qt::WA_DeleteOnClose);
        m_ruleSheet->open();
    } else if (!m_model->showingAddRuleAlert() && m_ruleSheet) {
        m_ruleSheet->close();
    }
    if (m_model->showingIconAlert() && !m_iconSheet) {
        m_iconSheet = new SymbolPickerSheet(m_model->symbolPicker(), this);
        m_iconSheet->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_iconSheet, &QDialog::finished, m_model,
                [this] { m_model->setShowingIconAlert(false); });
        m_iconSheet->open();
    } else if (!m_model->showingIconAlert() && m_iconSheet) {
        m_iconSheet->close();
    }
}

} // namespace sv
