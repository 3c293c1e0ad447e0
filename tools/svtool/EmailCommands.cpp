// svtool eml2html: the HTML page an e-mail message file is uploaded as.
#include "Command.h"
#include "upload/EmailHtmlConverter.h"
#include "upload/EmailTemplate.h"

namespace sv::tool {
namespace {

int emlToHtml(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: eml2html FILE"));
    const Result<QString> page =
        EmailHtmlConverter::htmlFromEmail(args.positional.first(), emailTemplate());
    if (!page)
        return fail(page.error().message);
    print(*page);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("eml2html"),
                QStringLiteral("eml2html FILE: print the HTML page of an e-mail message file "
                               "(headers escaped, HTML body sanitised, attachments embedded)"),
                {}, emlToHtml);

} // namespace sv::tool
