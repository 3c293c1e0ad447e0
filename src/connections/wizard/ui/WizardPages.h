#pragma once

// The wizard window's own pages: the chooser with its tiles and sidebar, and the success page.

#include <QFrame>
#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace sv {

class WizardChooserModel;
class WizardSuccessViewController;

class WizardChooserPage;

// A provider tile: its icon and name; hover and the keyboard focus show a background; a release
// posts through the model when it ends on the tile (its edges included); Return and Space choose
// it, the arrow keys move to the next tile that way.
class WizardHoverViewCustom : public QFrame {
    Q_OBJECT
public:
    WizardHoverViewCustom(WizardChooserModel* model, int index, WizardChooserPage* page,
                          QWidget* parent);
    int index() const { return m_index; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateBackground();
    WizardChooserModel* m_model;
    WizardChooserPage* m_page;
    int m_index;
    bool m_hover = false;
};

// The chooser: the sidebar, a search field and the tiles in their groups, laid out in as many
// columns as the width takes (a narrow window scrolls instead of cutting a column).
class WizardChooserPage : public QWidget {
    Q_OBJECT
public:
    WizardChooserPage(WizardChooserModel* model, QWidget* parent);

    // The arrow key `key` pressed on `from`: the focus goes to the nearest tile shown that way;
    // up from the first row goes back to the search field.
    void moveFocus(WizardHoverViewCustom* from, int key);
    QLineEdit* searchField() const { return m_search; }
    int columns() const { return m_columns; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QLabel* header;
        QWidget* box;
        QGridLayout* grid;
        QList<WizardHoverViewCustom*> tiles;
    };
    void relayout(bool force);
    QList<WizardHoverViewCustom*> shownTiles() const;

    WizardChooserModel* m_model;
    QWidget* m_logo = nullptr;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_noMatch = nullptr;
    QList<Group> m_groups;
    int m_columns = 0;
};

class WizardSuccessPage : public QWidget {
    Q_OBJECT
public:
    WizardSuccessPage(WizardSuccessViewController* model, QWidget* parent);
};

} // namespace sv
