#include "providers/hosts/HostTransfers.h"

namespace sv {

void HostTransfers::start(HttpRequest request, Progress progress,
                          HttpClient::Completion completion) {
    CancelToken token;
    {
        std::lock_guard lock(m_mutex);
        m_tasks.append(token);
    }
    request.cancel = token;
    if (progress)
        request.progress = [progress](const TransferProgress& p) {
            if (p.uploadTotal > 0 && p.uploaded > 0)
                progress(double(p.uploaded) / double(p.uploadTotal));
            return true;
        };
    m_client.performAsync(std::move(request), std::move(completion));
}

void HostTransfers::cancelAllOperations() {
    QList<CancelToken> tasks;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
    }
    for (const CancelToken& t : tasks)
        t.cancel();
}

bool isSafeHeaderValue(const QString& value) {
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
           !value.contains(QChar(0));
}

QString plainErrorDescription(const QString& domain, int code) {
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)")
        .arg(domain)
        .arg(code);
}

} // namespace sv
