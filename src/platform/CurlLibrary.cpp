// libcurl's entry points that the program calls, handed on to libcurl, which is loaded with the
// first of them (see SystemLibrary.h): a start that sends nothing over HTTP or FTP does not load
// libcurl and the twenty libraries under it.
#include "platform/SystemLibrary.h"

#include <cstdarg>
#include <curl/curl.h>

#define SV_CURL(name) SV_SYSTEM_FUNCTION("libcurl.so.4", name)

extern "C" {

// The variadic ones take one more argument, of the kind the option's number says.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    va_list args;
    va_start(args, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = SV_CURL(curl_easy_setopt)(curl, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = SV_CURL(curl_easy_setopt)(curl, option, va_arg(args, void*)); // data and functions
    else if (option < CURLOPTTYPE_BLOB)
        rc = SV_CURL(curl_easy_setopt)(curl, option, va_arg(args, curl_off_t));
    else
        rc = SV_CURL(curl_easy_setopt)(curl, option, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    va_list args;
    va_start(args, info);
    const CURLcode rc = SV_CURL(curl_easy_getinfo)(curl, info, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    va_list args;
    va_start(args, option);
    CURLSHcode rc;
    if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE)
        rc = SV_CURL(curl_share_setopt)(share, option, va_arg(args, int));
    else
        rc = SV_CURL(curl_share_setopt)(share, option, va_arg(args, void*));
    va_end(args);
    return rc;
}

void curl_easy_cleanup(CURL* curl) {
    SV_CURL(curl_easy_cleanup)(curl);
}

CURL* curl_easy_init(void) {
    return SV_CURL(curl_easy_init)();
}

CURLcode curl_easy_perform(CURL* curl) {
    return SV_CURL(curl_easy_perform)(curl);
}

void curl_easy_reset(CURL* curl) {
    SV_CURL(curl_easy_reset)(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    return SV_CURL(curl_easy_strerror)(code);
}

CURLcode curl_global_init(long flags) {
    return SV_CURL(curl_global_init)(flags);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
    return SV_CURL(curl_mime_addpart)(mime);
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t datasize) {
    return SV_CURL(curl_mime_data)(part, data, datasize);
}

CURLcode curl_mime_data_cb(curl_mimepart* part, curl_off_t datasize, curl_read_callback readfunc,
                           curl_seek_callback seekfunc, curl_free_callback freefunc, void* arg) {
    return SV_CURL(curl_mime_data_cb)(part, datasize, readfunc, seekfunc, freefunc, arg);
}

CURLcode curl_mime_filename(curl_mimepart* part, const char* filename) {
    return SV_CURL(curl_mime_filename)(part, filename);
}

void curl_mime_free(curl_mime* mime) {
    SV_CURL(curl_mime_free)(mime);
}

CURLcode curl_mime_headers(curl_mimepart* part, struct curl_slist* headers, int take_ownership) {
    return SV_CURL(curl_mime_headers)(part, headers, take_ownership);
}

curl_mime* curl_mime_init(CURL* easy) {
    return SV_CURL(curl_mime_init)(easy);
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
    return SV_CURL(curl_mime_name)(part, name);
}

CURLcode curl_mime_type(curl_mimepart* part, const char* mimetype) {
    return SV_CURL(curl_mime_type)(part, mimetype);
}

CURLMcode curl_multi_add_handle(CURLM* multi_handle, CURL* curl_handle) {
    return SV_CURL(curl_multi_add_handle)(multi_handle, curl_handle);
}

CURLMcode curl_multi_cleanup(CURLM* multi_handle) {
    return SV_CURL(curl_multi_cleanup)(multi_handle);
}

CURLMsg* curl_multi_info_read(CURLM* multi_handle, int* msgs_in_queue) {
    return SV_CURL(curl_multi_info_read)(multi_handle, msgs_in_queue);
}

CURLM* curl_multi_init(void) {
    return SV_CURL(curl_multi_init)();
}

CURLMcode curl_multi_perform(CURLM* multi_handle, int* running_handles) {
    return SV_CURL(curl_multi_perform)(multi_handle, running_handles);
}

CURLMcode curl_multi_poll(CURLM* multi_handle, struct curl_waitfd extra_fds[],
                          unsigned int extra_nfds, int timeout_ms, int* ret) {
    return SV_CURL(curl_multi_poll)(multi_handle, extra_fds, extra_nfds, timeout_ms, ret);
}

CURLMcode curl_multi_remove_handle(CURLM* multi_handle, CURL* curl_handle) {
    return SV_CURL(curl_multi_remove_handle)(multi_handle, curl_handle);
}

CURLMcode curl_multi_timeout(CURLM* multi_handle, long* milliseconds) {
    return SV_CURL(curl_multi_timeout)(multi_handle, milliseconds);
}

CURLSH* curl_share_init(void) {
    return SV_CURL(curl_share_init)();
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* data) {
    return SV_CURL(curl_slist_append)(list, data);
}

void curl_slist_free_all(struct curl_slist* list) {
    SV_CURL(curl_slist_free_all)(list);
}

curl_version_info_data* curl_version_info(CURLversion version) {
    return SV_CURL(curl_version_info)(version);
}

} // extern "C"
