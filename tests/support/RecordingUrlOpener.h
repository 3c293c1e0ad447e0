#pragma once

// A URL opener that records what it was allowed to open instead of starting anything.

#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace sv::test {

class RecordingUrlOpener final : public UrlOpener {
public:
    QList<QUrl> opened;

protected:
    bool launch(const QUrl& url) override {
        opened << url;
        return true;
    }
};

} // namespace sv::test
