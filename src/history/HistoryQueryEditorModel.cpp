#include "history/HistoryQueryEditorModel.h"

#include "history/ListHistoryTexts.h"

namespace sv {
namespace {

namespace t = listhistorytexts;
using Kind = HistoryQueryNode::Kind;

// A rule node as a row; none for anything else.
std::optional<HistoryQueryEditorRow> rowOf(const HistoryQueryNode& node) {
    const HistoryQueryNode* rule = &node;
    bool negated = false;
    if (node.kind == Kind::Not) {
        rule = node.children.front().get();
        negated = true;
    }
    if (rule->kind != Kind::Rule)
        return std::nullopt;
    const auto& attributes = historyQueryAttributes();
    for (int a = 0; a < int(attributes.size()); ++a) {
        if (attributes[a].keyPath != rule->keyPath)
            continue;
        HistoryQueryEditorRow row;
        row.negated = negated;
        row.attribute = a;
        row.op = int(attributes[a].operators.indexOf(rule->op));
        if (attributes[a].kind == HistoryQueryAttribute::Kind::Text)
            row.value = rule->value.toString();
        else if (rule->valueText.startsWith(QLatin1Char('"')))
            row.value = rule->valueText.mid(1, rule->valueText.size() - 2);
        else
            row.value = rule->valueText;
        return row;
    }
    return std::nullopt;
}

} // namespace

HistoryQueryEditorModel::HistoryQueryEditorModel(QObject* parent)
    : WindowModel(t::editorTitle(), QSize(620, 260), parent) {
    setKeepsGeometry(false);
    load(QString());
}

void HistoryQueryEditorModel::load(const QString& text) {
    setText(text.isEmpty() ? defaultHistoryQueryText() : text);
}

void HistoryQueryEditorModel::setText(const QString& text) {
    if (text == m_text && !m_text.isNull())
        return;
    m_text = text;
    const auto query = compileHistoryQuery(text);
    // A text of rules alone (or nothing) fills the rows; deeper nesting is edited as text.
    if (text.trimmed().isEmpty()) {
        m_rows.clear();
        m_rowsEditable = true;
    } else if (query) {
        const HistoryQueryNode& root = *query.value().root;
        QList<HistoryQueryEditorRow> rows;
        bool flat = true;
        bool all = m_matchAll;
        if (root.kind == Kind::And || root.kind == Kind::Or) {
            all = root.kind == Kind::And;
            for (const HistoryQueryNodePtr& child : root.children) {
                const auto row = rowOf(*child);
                flat = flat && row.has_value();
                if (row)
                    rows << *row;
            }
        } else if (const auto row = rowOf(root)) {
            rows << *row;
        } else {
            flat = false;
        }
        m_rowsEditable = flat;
        m_rows = flat ? rows : QList<HistoryQueryEditorRow>();
        if (flat)
            m_matchAll = all;
    }
    // A text that does not read keeps the rows as they were until it does.
    check();
    Q_EMIT rowsChanged();
    Q_EMIT textChanged();
}

void HistoryQueryEditorModel::setMatchAll(bool all) {
    if (all == m_matchAll)
        return;
    m_matchAll = all;
    rowsEdited();
    Q_EMIT rowsChanged();
}

void HistoryQueryEditorModel::addRow() {
    if (!m_rowsEditable) {
        // The rows start again from the editor's first rule.
        m_rows.clear();
        m_rowsEditable = true;
    }
    m_rows << HistoryQueryEditorRow{};
    rowsEdited();
    Q_EMIT rowsChanged();
}

void HistoryQueryEditorModel::removeRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    rowsEdited();
    Q_EMIT rowsChanged();
}

void HistoryQueryEditorModel::setRowNegated(int row, bool negated) {
    if (row < 0 || row >= m_rows.size() || m_rows[row].negated == negated)
        return;
    m_rows[row].negated = negated;
    rowsEdited();
}

void HistoryQueryEditorModel::setRowAttribute(int row, int attribute) {
    if (row < 0 || row >= m_rows.size() || attribute < 0 ||
        attribute >= int(historyQueryAttributes().size()) || m_rows[row].attribute == attribute)
        return;
    m_rows[row].attribute = attribute;
    m_rows[row].op = 0;
    m_rows[row].value.clear();
    rowsEdited();
    Q_EMIT rowsChanged();
}

void HistoryQueryEditorModel::setRowOperator(int row, int op) {
    if (row < 0 || row >= m_rows.size() || op < 0 ||
        op >= historyQueryAttributes()[m_rows[row].attribute].operators.size() ||
        m_rows[row].op == op)
        return;
    m_rows[row].op = op;
    rowsEdited();
}

void HistoryQueryEditorModel::setRowValue(int row, const QString& value) {
    if (row < 0 || row >= m_rows.size() || m_rows[row].value == value)
        return;
    m_rows[row].value = value;
    rowsEdited();
}

QString HistoryQueryEditorModel::textOfRows(const QList<HistoryQueryEditorRow>& rows,
                                            bool matchAll) {
    QStringList parts;
    const auto& attributes = historyQueryAttributes();
    for (const HistoryQueryEditorRow& row : rows) {
        const HistoryQueryAttribute& a = attributes.at(row.attribute);
        const QString value =
            a.kind == HistoryQueryAttribute::Kind::Flag
                ? (row.value.trimmed().isEmpty() ? QStringLiteral("1") : row.value.trimmed())
                : quotedHistoryQueryValue(row.value);
        const QString rule =
            a.keyPath + QLatin1Char(' ') + a.operators.at(row.op) + QLatin1Char(' ') + value;
        parts << (row.negated ? QStringLiteral("NOT (") + rule + QLatin1Char(')') : rule);
    }
    return parts.join(matchAll ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
}

void HistoryQueryEditorModel::rowsEdited() {
    m_text = textOfRows(m_rows, m_matchAll);
    check();
    Q_EMIT textChanged();
}

void HistoryQueryEditorModel::check() {
    if (m_text.trimmed().isEmpty()) {
        m_errorText.clear();
        return;
    }
    const auto query = compileHistoryQuery(m_text);
    m_errorText = query ? QString() : query.error().message;
}

bool HistoryQueryEditorModel::search() {
    check();
    if (!m_errorText.isEmpty()) {
        Q_EMIT textChanged();
        return false;
    }
    Q_EMIT searchRequested(m_text.trimmed());
    close();
    return true;
}

QStringList HistoryQueryEditorModel::attributeTitles() {
    QStringList titles;
    for (const HistoryQueryAttribute& a : historyQueryAttributes())
        titles << t::attributeTitle(a.keyPath);
    return titles;
}

QStringList HistoryQueryEditorModel::operatorTitles(int attribute) {
    QStringList titles;
    if (attribute < 0 || attribute >= int(historyQueryAttributes().size()))
        return titles;
    for (const QString& op : historyQueryAttributes()[attribute].operators)
        titles << t::operatorTitle(op);
    return titles;
}

QString HistoryQueryEditorModel::matchAllTitle() const {
    return t::matchAll();
}
QString HistoryQueryEditorModel::matchAnyTitle() const {
    return t::matchAny();
}
QString HistoryQueryEditorModel::notTitle() const {
    return t::notTitle();
}
QString HistoryQueryEditorModel::addRowTitle() const {
    return t::addRule();
}
QString HistoryQueryEditorModel::removeRowTitle() const {
    return t::removeRule();
}
QString HistoryQueryEditorModel::queryLabel() const {
    return t::queryLabel();
}
QString HistoryQueryEditorModel::valuePrompt() const {
    return t::valuePrompt();
}
QString HistoryQueryEditorModel::searchTitle() const {
    return t::searchButton();
}
QString HistoryQueryEditorModel::cancelTitle() const {
    return t::cancelButton();
}

} // namespace sv
