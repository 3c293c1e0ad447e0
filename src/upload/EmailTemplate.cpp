#include "upload/EmailTemplate.h"

namespace sv {

namespace {

const char kTemplate[] = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data: https: http:; style-src 'unsafe-inline'; font-src data: https:; base-uri 'none'; form-action 'none'">
<meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%%SUBJECT%%</title>
<style>
  body { margin: 0; background: #f4f5f7; color: #1d1d1f;
         font: 15px/1.45 -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif; }
  .message { max-width: 960px; margin: 24px auto; background: #fff; border-radius: 10px;
             box-shadow: 0 1px 4px rgba(0, 0, 0, 0.12); overflow: hidden; }
  .message-header { padding: 20px 24px 12px; border-bottom: 1px solid #e3e4e8; }
  .message-header h1 { margin: 0 0 12px; font-size: 22px; font-weight: 600; word-wrap: break-word; }
  .message-header table { border-collapse: collapse; }
  .message-header th { padding: 2px 12px 2px 0; color: #6e6e73; font-weight: 500;
                       text-align: right; vertical-align: top; white-space: nowrap; }
  .message-header td { padding: 2px 0; word-break: break-word; }
  .message-header h5 { margin: 12px 0 0; font-size: 13px; font-weight: 500; }
  .message-header h5 a { margin-right: 8px; color: #0a63c9; text-decoration: none; }
  .message-body { padding: 20px 24px 28px; overflow-x: auto; }
  .message-body pre { white-space: pre-wrap; word-wrap: break-word; font: 14px/1.5 Menlo, Consolas, monospace; }
</style>
</head>
<body>
<div class="message">
<div class="message-header">
<h1>%%SUBJECT%%</h1>
<table>
<tr><th>From:</th><td>%%FROM%%</td></tr>
<tr><th>To:</th><td>%%TO%%</td></tr>
<tr><th>Date:</th><td>%%DATE%%</td></tr>
</table>
%%ATTACHMENTS%%
</div>
<div class="message-body">
%%BODY%%
</div>
</div>
</body>
</html>
)html";

} // namespace

QString emailTemplate() {
    return QString::fromUtf8(kTemplate);
}

} // namespace sv
