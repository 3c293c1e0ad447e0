#pragma once

// The footer under a list of recent uploads: the way to the history window and the choice of
// how many history rows the popover lists (10, 25, 50 or 100, the user default
// `numberOfUploadsInHistory`). The popover's list and the list-style history window share it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace sv {

class MoreUploadsInHistoryModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int entry READ entry NOTIFY entryChanged)
    Q_PROPERTY(QStringList entries READ entries CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle CONSTANT)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
public:
    explicit MoreUploadsInHistoryModel(std::function<void()> openHistoryWindow = {},
                                       QObject* parent = nullptr);

    // Pop-up entry ↔ number of history rows: 0 or 10 → 0, 25 → 1, 50 → 2, anything else → 3.
    static int entryForNumber(qint64 number);
    static int numberForEntry(int entry);

    int entry() const;
    QStringList entries() const;
    QString buttonTitle() const;
    QString toolTip() const;

    // Stores the entry's number, then on the next main-queue turn asks the popover to rebuild
    // scrolled to the bottom, where this footer is.
    Q_INVOKABLE void saveNumberOfUploadsInHistory(int entry);
    // Closes the popover and opens the history window.
    Q_INVOKABLE void openHistoryWindow();

Q_SIGNALS:
    void entryChanged();

private:
    std::function<void()> m_openHistoryWindow;
};

} // namespace sv
