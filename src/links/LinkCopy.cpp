#include "links/LinkCopy.h"

#include "links/VXShortenerService.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace sv {

void LinkCopy::copy(const QString& text) {
    dispatch::mainOrNow([text] {
        if (auto clipboard = Clipboard::shared())
            clipboard->setText(text);
    });
}

void LinkCopy::replaceIfStillHeld(const QString& copied, const QString& replacement,
                                  std::function<void(bool)> done) {
    dispatch::mainOrNow([copied, replacement, done = std::move(done)] {
        bool replaced = false;
        if (auto clipboard = Clipboard::shared()) {
            if (clipboard->text() == copied) {
                clipboard->setText(replacement);
                replaced = true;
            } else {
                SV_LOG_INFO(QStringLiteral("The clipboard changed meanwhile; %1 is not copied")
                                .arg(replacement));
            }
        }
        if (done)
            done(replaced);
    });
}

QString LinkCopy::dropboxRawLink(const QString& link) {
    QString out = link;
    return out.replace(QStringLiteral("dl=0"), QStringLiteral("raw=1"));
}

void LinkCopy::copyThenShorten(const QString& text, LinkCopyOptions options) {
    copy(text);
    dispatch::global(dispatch::QoS::Default, [text, options = std::move(options)] {
        auto finish = [&](const QString& replacement) {
            replaceIfStillHeld(text, replacement, [text, replacement, done = options.done](bool r) {
                if (done)
                    done(r ? replacement : text);
            });
        };
        if (options.dropboxRaw) {
            finish(dropboxRawLink(text));
            return;
        }
        Result<QString> result = QString();
        if (options.shorten) {
            result = options.shorten(text);
        } else {
            VXShortenerService service;
            service.setIcloudShorten(options.icloudShorten);
            service.setConnectionId(options.connectionId);
            service.setFilename(options.filename);
            result = service.getShortenedURL(text, options.filename);
        }
        if (!result) {
            SV_LOG_ERROR(QStringLiteral("error while shortening: %1").arg(result.error().message));
            finish(text);
            return;
        }
        if (result.value().isEmpty()) {
            SV_LOG_ERROR(QStringLiteral("required value in dict missing: %1").arg(text));
            finish(text);
            return;
        }
        SV_LOG_INFO(QStringLiteral("shortened to: %1").arg(result.value()));
        finish(result.value());
    });
}

} // namespace sv
