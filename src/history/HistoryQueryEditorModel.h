#pragma once

// The list-style history window's query editor, a sheet: rule rows (attribute, comparison,
// value, each optionally negated) joined by "all" (AND) or "any" (OR), and the query's text form
// beside them, both ways: every row edit writes the text, and a text of such rows fills the rows
// again. A text of deeper nesting is edited as text only. Searching hands the text to the
// window; the text is compiled by compileHistoryQuery, and what cannot be read shows its error.

#include "history/HistoryQuery.h"
#include "platform/WindowModel.h"

#include <QList>
#include <QStringList>

namespace sv {

struct HistoryQueryEditorRow {
    bool negated = false;
    int attribute = 0; // into historyQueryAttributes()
    int op = 0;        // into that attribute's operators
    QString value;     // as typed (no quotes)

    bool operator==(const HistoryQueryEditorRow&) const = default;
};

class HistoryQueryEditorModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool matchAll READ matchAll WRITE setMatchAll NOTIFY rowsChanged)
    Q_PROPERTY(bool rowsEditable READ rowsEditable NOTIFY rowsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY textChanged)
public:
    explicit HistoryQueryEditorModel(QObject* parent = nullptr);

    // The sheet opens on this query (none: the default rule).
    void load(const QString& text);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool matchAll() const { return m_matchAll; }
    void setMatchAll(bool all);
    bool rowsEditable() const { return m_rowsEditable; }
    // Empty while the text reads.
    QString errorText() const { return m_errorText; }

    const QList<HistoryQueryEditorRow>& rows() const { return m_rows; }
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void removeRow(int row);
    void setRowNegated(int row, bool negated);
    // A new attribute starts at its first comparison and an empty value.
    void setRowAttribute(int row, int attribute);
    void setRowOperator(int row, int op);
    void setRowValue(int row, const QString& value);

    static QStringList attributeTitles();
    static QStringList operatorTitles(int attribute);
    QString matchAllTitle() const;
    QString matchAnyTitle() const;
    QString notTitle() const;
    QString addRowTitle() const;
    QString removeRowTitle() const;
    QString queryLabel() const;
    QString valuePrompt() const;
    QString searchTitle() const;
    QString cancelTitle() const;

    // The rows as the text form (empty without rows).
    static QString textOfRows(const QList<HistoryQueryEditorRow>& rows, bool matchAll);

    // The search button: a text that reads (or an empty one, standing for no query) goes to
    // searchRequested and the sheet closes; otherwise the error shows and the sheet stays.
    Q_INVOKABLE bool search();

Q_SIGNALS:
    void textChanged();
    // The rows were added, removed or refilled (not emitted for an edit inside a row).
    void rowsChanged();
    void searchRequested(const QString& text);

private:
    void rowsEdited();
    void check();

    QString m_text;
    QString m_errorText;
    bool m_matchAll = true;
    bool m_rowsEditable = true;
    QList<HistoryQueryEditorRow> m_rows;
};

} // namespace sv
