#include "popover/MoreUploadsInHistoryModel.h"

#include "platform/Dict.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverTexts.h"

namespace sv {

namespace {

const QString kNumberKey = QStringLiteral("numberOfUploadsInHistory");

} // namespace

MoreUploadsInHistoryModel::MoreUploadsInHistoryModel(std::function<void()> openHistoryWindow,
                                                     QObject* parent)
    : QObject(parent)
    , m_openHistoryWindow(std::move(openHistoryWindow)) {}

int MoreUploadsInHistoryModel::entryForNumber(qint64 number) {
    if (number == 0 || number == 10)
        return 0;
    if (number == 25)
        return 1;
    if (number == 50)
        return 2;
    return 3;
}

int MoreUploadsInHistoryModel::numberForEntry(int entry) {
    switch (entry) {
    case 0:
        return 10;
    case 1:
        return 25;
    case 2:
        return 50;
    default:
        return 100;
    }
}

int MoreUploadsInHistoryModel::entry() const {
    return entryForNumber(UserDefaults::standard().integerForKey(kNumberKey));
}

QStringList MoreUploadsInHistoryModel::entries() const {
    return popovertexts::numberOfUploadsEntries();
}

QString MoreUploadsInHistoryModel::buttonTitle() const {
    return popovertexts::moreUploadsInHistory();
}

QString MoreUploadsInHistoryModel::toolTip() const {
    return popovertexts::numberOfUploadsToolTip();
}

void MoreUploadsInHistoryModel::saveNumberOfUploadsInHistory(int entry) {
    const int before = this->entry();
    UserDefaults::standard().setInteger(kNumberKey, numberForEntry(entry));
    if (this->entry() != before)
        Q_EMIT entryChanged();
    dispatch::main([] {
        NotificationCenter::defaultCenter().post(notes::reloadPopover,
                                                 Dict{{QStringLiteral("scrollToBottom"), true}});
    });
}

void MoreUploadsInHistoryModel::openHistoryWindow() {
    NotificationCenter::defaultCenter().post(notes::closePopover);
    if (m_openHistoryWindow)
        m_openHistoryWindow();
}

} // namespace sv
