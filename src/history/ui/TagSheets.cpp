#include "history/ui/TagSheets.h"

#include "history/TagRuleSheetModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/SymbolIcons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv {

namespace {

// A row of the sheet: its label, a flexible space and a field of 80 points.
void addRow(QGridLayout* grid, const QString& label, QWidget* field) {
    const int row = grid->rowCount();
    auto* text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    grid->addWidget(text, row, 0);
    field->setMinimumWidth(80);
    grid->addWidget(field, row, 2);
}

} // namespace

TagRuleSheet::TagRuleSheet(TagRuleSheetModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(QStringLiteral("manage-tags-rule"));
    auto* explanation = new QLabel(m_model->explanation(), this);
    explanation->setWordWrap(true);
    contentLayout()->addWidget(explanation);
    contentLayout()->addSpacing(16);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    contentLayout()->addLayout(grid);

    m_filename = new QLineEdit(this);
    m_filename->setObjectName(QStringLiteral("filename"));
    bindLineEdit(m_filename, m_model, &TagRuleSheetModel::filename, &TagRuleSheetModel::setFilename,
                 &TagRuleSheetModel::filenameChanged);
    addRow(grid, m_model->filenameLabel(), m_filename);
    m_extension = new QLineEdit(this);
    m_extension->setObjectName(QStringLiteral("extension"));
    m_extension->setPlaceholderText(m_model->extensionPlaceholder());
    bindLineEdit(m_extension, m_model, &TagRuleSheetModel::extension,
                 &TagRuleSheetModel::setExtension, &TagRuleSheetModel::extensionChanged);
    addRow(grid, m_model->extensionLabel(), m_extension);

    using Getter = int (TagRuleSheetModel::*)() const;
    using Setter = void (TagRuleSheetModel::*)(int);
    const struct {
        QString label;
        QString name;
        Getter get;
        Setter set;
    } choices[] = {
        {m_model->screenshotLabel(), QStringLiteral("screenshot"),
         &TagRuleSheetModel::screenshotChoice, &TagRuleSheetModel::setScreenshotChoice},
        {m_model->imageLabel(), QStringLiteral("image"), &TagRuleSheetModel::imageChoice,
         &TagRuleSheetModel::setImageChoice},
        {m_model->landingPageLabel(), QStringLiteral("landingPage"),
         &TagRuleSheetModel::landingPageChoice, &TagRuleSheetModel::setLandingPageChoice},
    };
    for (const auto& choice : choices) {
        auto* box = new QComboBox(this);
        box->setObjectName(choice.name);
        box->addItems(m_model->choiceTitles());
        const Getter get = choice.get;
        const Setter set = choice.set;
        bindProperty(box, m_model, &TagRuleSheetModel::choicesChanged,
                     [box, get, this] { box->setCurrentIndex((m_model->*get)()); });
        connect(box, &QComboBox::activated, m_model,
                [this, set](int index) { (m_model->*set)(index); });
        addRow(grid, choice.label, box);
        m_choices.append(box);
    }
    contentLayout()->addSpacing(16);

    // "Cancel" then "Add Rule" at the trailing edge, whatever order the desktop gives a button
    // box: the sheet's own order.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(m_model->cancelTitle(), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    m_add = new QPushButton(m_model->addTitle(), this);
    m_add->setObjectName(QStringLiteral("addRule"));
    buttons->addWidget(m_add);
    contentLayout()->addLayout(buttons);
    m_add->setDefault(true);
    connect(m_add, &QPushButton::clicked, m_model, &TagRuleSheetModel::addRule);
    connect(cancel, &QPushButton::clicked, m_model, &TagRuleSheetModel::cancel);
    // Escape and the close button cancel as well.
    connect(this, &QDialog::rejected, m_model, &TagRuleSheetModel::cancel);
}

SymbolPickerSheet::SymbolPickerSheet(SymbolPickerModel* model, QWidget* parent)
    : DialogWindow(model, parent)
    , m_model(model) {
    setObjectName(QStringLiteral("manage-tags-icon"));
    auto* grid = new QGridLayout;
    contentLayout()->addLayout(grid);
    constexpr int kColumns = 6;
    const QStringList symbols = m_model->symbols();
    for (int i = 0; i < symbols.size(); ++i) {
        const QString symbol = symbols.at(i);
        auto* button = new QToolButton(this);
        button->setObjectName(symbol);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        button->setIcon(
            symbolicons::templateIcon(symbol, palette().color(QPalette::ButtonText), 22));
        button->setToolTip(symbol);
        bindProperty(button, m_model, &SymbolPickerModel::symbolChanged,
                     [button, symbol, this] { button->setChecked(m_model->symbol() == symbol); });
        connect(button, &QToolButton::clicked, m_model, [this, symbol] {
            m_model->setSymbol(symbol);
            m_model->close();
        });
        grid->addWidget(button, i / kColumns, i % kColumns);
        m_buttons.append(button);
    }
    QPushButton* done = buttonBox()->addButton(m_model->doneTitle(), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, m_model, &WindowModel::close);
}

QToolButton* SymbolPickerSheet::symbolButton(const QString& symbol) const {
    for (QToolButton* button : m_buttons)
        if (button->objectName() == symbol)
            return button;
    return nullptr;
}

} // namespace sv
