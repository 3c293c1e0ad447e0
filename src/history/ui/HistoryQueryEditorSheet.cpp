#include "history/ui/HistoryQueryEditorSheet.h"

#include "history/HistoryQueryEditorModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "platform/SymbolNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

HistoryQueryEditorSheet::HistoryQueryEditorSheet(HistoryQueryEditorModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(QStringLiteral("list-history-query"));
    m_match = new QComboBox(this);
    m_match->setObjectName(QStringLiteral("match"));
    m_match->addItems({m_model->matchAllTitle(), m_model->matchAnyTitle()});
    m_match->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_match, &QComboBox::activated, m_model,
            [this](int index) { m_model->setMatchAll(index == 0); });
    contentLayout()->addWidget(m_match, 0, Qt::AlignLeft);

    m_rowsBox = new QWidget(this);
    m_rowsBox->setObjectName(QStringLiteral("rules"));
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout()->addWidget(m_rowsBox);

    m_addRow = new QPushButton(m_model->addRowTitle(), this);
    m_addRow->setObjectName(QStringLiteral("addRule"));
    m_addRow->setAutoDefault(false);
    connect(m_addRow, &QPushButton::clicked, m_model, &HistoryQueryEditorModel::addRow);
    contentLayout()->addWidget(m_addRow, 0, Qt::AlignLeft);

    auto* textRow = new QHBoxLayout;
    auto* label = new QLabel(m_model->queryLabel(), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("query"));
    label->setBuddy(m_text);
    bindLineEdit(m_text, m_model, &HistoryQueryEditorModel::text, &HistoryQueryEditorModel::setText,
                 &HistoryQueryEditorModel::textChanged);
    textRow->addWidget(label);
    textRow->addWidget(m_text, 1);
    contentLayout()->addLayout(textRow);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    makeSecondary(m_error);
    bindProperty(m_error, m_model, &HistoryQueryEditorModel::textChanged, [this] {
        m_error->setText(m_model->errorText());
        m_error->setVisible(!m_model->errorText().isEmpty());
    });
    contentLayout()->addWidget(m_error);
    contentLayout()->addStretch(1);

    QPushButton* cancel =
        buttonBox()->addButton(m_model->cancelTitle(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, m_model, &WindowModel::close);
    m_search = buttonBox()->addButton(m_model->searchTitle(), QDialogButtonBox::AcceptRole);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setDefault(true);
    connect(m_search, &QPushButton::clicked, m_model, &HistoryQueryEditorModel::search);

    bindProperty(this, m_model, &HistoryQueryEditorModel::rowsChanged, [this] { rebuildRows(); });
}

void HistoryQueryEditorSheet::rebuildRows() {
    m_match->setCurrentIndex(m_model->matchAll() ? 0 : 1);
    m_match->setEnabled(m_model->rowsEditable());
    // The rows are few; they are made again whenever their number or kinds change.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_rowsBox->setVisible(m_model->rowsEditable() && !m_model->rows().isEmpty());
    if (!m_model->rowsEditable())
        return;
    const QStringList attributes = HistoryQueryEditorModel::attributeTitles();
    for (int i = 0; i < m_model->rows().size(); ++i) {
        const HistoryQueryEditorRow& rule = m_model->rows().at(i);
        auto* line = new QWidget(m_rowsBox);
        line->setObjectName(QStringLiteral("rule%1").arg(i));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* negated = new QCheckBox(m_model->notTitle(), line);
        negated->setObjectName(QStringLiteral("not"));
        negated->setChecked(rule.negated);
        connect(negated, &QCheckBox::toggled, m_model,
                [this, i](bool on) { m_model->setRowNegated(i, on); });
        auto* attribute = new QComboBox(line);
        attribute->setObjectName(QStringLiteral("attribute"));
        attribute->addItems(attributes);
        attribute->setCurrentIndex(rule.attribute);
        connect(attribute, &QComboBox::activated, m_model,
                [this, i](int a) { m_model->setRowAttribute(i, a); });
        auto* op = new QComboBox(line);
        op->setObjectName(QStringLiteral("operator"));
        op->addItems(HistoryQueryEditorModel::operatorTitles(rule.attribute));
        op->setCurrentIndex(rule.op);
        connect(op, &QComboBox::activated, m_model,
                [this, i](int o) { m_model->setRowOperator(i, o); });
        auto* value = new QLineEdit(rule.value, line);
        value->setObjectName(QStringLiteral("value"));
        value->setPlaceholderText(m_model->valuePrompt());
        connect(value, &QLineEdit::textEdited, m_model,
                [this, i](const QString& v) { m_model->setRowValue(i, v); });
        auto* remove = new QToolButton(line);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setAutoRaise(true);
        remove->setToolTip(m_model->removeRowTitle());
        remove->setAccessibleName(m_model->removeRowTitle());
        remove->setIcon(symbolicons::templateIcon(symbols::xmarkCircle,
                                                  palette().color(QPalette::ButtonText)));
        connect(remove, &QToolButton::clicked, m_model, [this, i] { m_model->removeRow(i); });
        layout->addWidget(negated);
        layout->addWidget(attribute);
        layout->addWidget(op);
        layout->addWidget(value, 1);
        layout->addWidget(remove);
        m_rowsLayout->addWidget(line);
    }
}

} // namespace sv
