#include "history/HistoryQueryEditorModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(HistoryQueryEditorModel, OpensOnTheDefaultRuleOrTheQueryInForce) {
    HistoryQueryEditorModel editor;
    EXPECT_EQ(editor.text(), defaultHistoryQueryText());
    ASSERT_EQ(editor.rows().size(), 1);
    EXPECT_EQ(editor.rows().at(0), (HistoryQueryEditorRow{false, 0, 0, QString()}));

    editor.load(QStringLiteral("NOT (isScreenshot == 1) OR date > \"2030-01-01\""));
    EXPECT_FALSE(editor.matchAll());
    ASSERT_EQ(editor.rows().size(), 2);
    EXPECT_EQ(editor.rows().at(0), (HistoryQueryEditorRow{true, 2, 0, QStringLiteral("1")}));
    EXPECT_EQ(editor.rows().at(1),
              (HistoryQueryEditorRow{false, 1, 4, QStringLiteral("2030-01-01")}));
    EXPECT_TRUE(editor.rowsEditable());
}

TEST(HistoryQueryEditorModel, EveryRowEditWritesTheText) {
    HistoryQueryEditorModel editor;
    editor.setRowValue(0, QStringLiteral("say \"hi\""));
    EXPECT_EQ(editor.text(), QStringLiteral("originalFilename CONTAINS \"say \\\"hi\\\"\""));
    editor.addRow();
    editor.setRowAttribute(1, 3); // isDirectory: its first comparison, value 1 when left empty
    editor.setRowNegated(1, true);
    EXPECT_EQ(
        editor.text(),
        QStringLiteral("originalFilename CONTAINS \"say \\\"hi\\\"\" AND NOT (isDirectory == 1)"));
    editor.setMatchAll(false);
    editor.setRowOperator(1, 1);
    EXPECT_EQ(
        editor.text(),
        QStringLiteral("originalFilename CONTAINS \"say \\\"hi\\\"\" OR NOT (isDirectory != 1)"));
    // Out-of-range edits change nothing.
    editor.setRowOperator(1, 9);
    editor.setRowAttribute(7, 0);
    editor.removeRow(5);
    EXPECT_EQ(editor.rows().size(), 2);
    editor.removeRow(0);
    editor.removeRow(0);
    EXPECT_EQ(editor.text(), QString());
    EXPECT_TRUE(editor.errorText().isEmpty());
}

TEST(HistoryQueryEditorModel, NestedTextIsEditedAsTextAlone) {
    HistoryQueryEditorModel editor;
    editor.setText(QStringLiteral("(isDirectory == 1 OR isScreenshot == 1) AND date > 0"));
    EXPECT_FALSE(editor.rowsEditable());
    EXPECT_TRUE(editor.rows().isEmpty());
    EXPECT_TRUE(editor.errorText().isEmpty());
    // A flat text fills the rows again.
    editor.setText(QStringLiteral("directUrl BEGINSWITH \"https\""));
    EXPECT_TRUE(editor.rowsEditable());
    ASSERT_EQ(editor.rows().size(), 1);
    EXPECT_EQ(editor.rows().at(0).attribute, 4);
}

TEST(HistoryQueryEditorModel, SearchHandsOverReadableTextAndKeepsTheSheetOtherwise) {
    HistoryQueryEditorModel editor;
    QSignalSpy searched(&editor, &HistoryQueryEditorModel::searchRequested);
    QSignalSpy closed(&editor, &WindowModel::closeRequested);
    editor.setText(QStringLiteral("date > \"soon\""));
    EXPECT_TRUE(editor.errorText().contains(QStringLiteral("is not a date")));
    EXPECT_FALSE(editor.search());
    EXPECT_EQ(searched.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    editor.setText(QStringLiteral("date > \"2030-01-01\""));
    EXPECT_TRUE(editor.search());
    ASSERT_EQ(searched.count(), 1);
    EXPECT_EQ(searched.at(0).at(0).toString(), QStringLiteral("date > \"2030-01-01\""));
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
