#include "history/HistoryHelper.h"

namespace sv {
namespace {

HistoryHelper::Maker& manageTagsMaker() {
    static HistoryHelper::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<HistoryWindowController> HistoryHelper::manageTagsWindow() {
    const Maker& maker = manageTagsMaker();
    return maker ? maker() : nullptr;
}

void HistoryHelper::setManageTagsWindowMaker(Maker maker) {
    manageTagsMaker() = std::move(maker);
}

} // namespace sv
