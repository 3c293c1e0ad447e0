// libssh2's entry points that the program calls, handed on to libssh2, which is loaded with the
// first of them (see SystemLibrary.h): only SFTP and SCP connections need it.
#include "platform/SystemLibrary.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#define SV_SSH2(name) SV_SYSTEM_FUNCTION("libssh2.so.1", name)

extern "C" {

int libssh2_channel_close(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_close)(channel);
}

int libssh2_channel_eof(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_eof)(channel);
}

int libssh2_channel_free(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_free)(channel);
}

int libssh2_channel_get_exit_signal(LIBSSH2_CHANNEL* channel, char** exitsignal,
                                    size_t* exitsignal_len, char** errmsg, size_t* errmsg_len,
                                    char** langtag, size_t* langtag_len) {
    return SV_SSH2(libssh2_channel_get_exit_signal)(channel, exitsignal, exitsignal_len, errmsg,
                                                    errmsg_len, langtag, langtag_len);
}

int libssh2_channel_get_exit_status(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_get_exit_status)(channel);
}

LIBSSH2_CHANNEL* libssh2_channel_open_ex(LIBSSH2_SESSION* session, const char* channel_type,
                                         unsigned int channel_type_len, unsigned int window_size,
                                         unsigned int packet_size, const char* message,
                                         unsigned int message_len) {
    return SV_SSH2(libssh2_channel_open_ex)(session, channel_type, channel_type_len, window_size,
                                            packet_size, message, message_len);
}

int libssh2_channel_process_startup(LIBSSH2_CHANNEL* channel, const char* request,
                                    unsigned int request_len, const char* message,
                                    unsigned int message_len) {
    return SV_SSH2(libssh2_channel_process_startup)(channel, request, request_len, message,
                                                    message_len);
}

ssize_t libssh2_channel_read_ex(LIBSSH2_CHANNEL* channel, int stream_id, char* buf, size_t buflen) {
    return SV_SSH2(libssh2_channel_read_ex)(channel, stream_id, buf, buflen);
}

int libssh2_channel_send_eof(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_send_eof)(channel);
}

int libssh2_channel_wait_closed(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_wait_closed)(channel);
}

int libssh2_channel_wait_eof(LIBSSH2_CHANNEL* channel) {
    return SV_SSH2(libssh2_channel_wait_eof)(channel);
}

ssize_t libssh2_channel_write_ex(LIBSSH2_CHANNEL* channel, int stream_id, const char* buf,
                                 size_t buflen) {
    return SV_SSH2(libssh2_channel_write_ex)(channel, stream_id, buf, buflen);
}

void libssh2_free(LIBSSH2_SESSION* session, void* ptr) {
    SV_SSH2(libssh2_free)(session, ptr);
}

int libssh2_init(int flags) {
    return SV_SSH2(libssh2_init)(flags);
}

int libssh2_knownhost_addc(LIBSSH2_KNOWNHOSTS* hosts, const char* host, const char* salt,
                           const char* key, size_t keylen, const char* comment, size_t commentlen,
                           int typemask, struct libssh2_knownhost** store) {
    return SV_SSH2(libssh2_knownhost_addc)(hosts, host, salt, key, keylen, comment, commentlen,
                                           typemask, store);
}

int libssh2_knownhost_checkp(LIBSSH2_KNOWNHOSTS* hosts, const char* host, int port, const char* key,
                             size_t keylen, int typemask, struct libssh2_knownhost** knownhost) {
    return SV_SSH2(libssh2_knownhost_checkp)(hosts, host, port, key, keylen, typemask, knownhost);
}

void libssh2_knownhost_free(LIBSSH2_KNOWNHOSTS* hosts) {
    SV_SSH2(libssh2_knownhost_free)(hosts);
}

LIBSSH2_KNOWNHOSTS* libssh2_knownhost_init(LIBSSH2_SESSION* session) {
    return SV_SSH2(libssh2_knownhost_init)(session);
}

int libssh2_knownhost_readline(LIBSSH2_KNOWNHOSTS* hosts, const char* line, size_t len, int type) {
    return SV_SSH2(libssh2_knownhost_readline)(hosts, line, len, type);
}

int libssh2_knownhost_writeline(LIBSSH2_KNOWNHOSTS* hosts, struct libssh2_knownhost* known,
                                char* buffer, size_t buflen, size_t* outlen, int type) {
    return SV_SSH2(libssh2_knownhost_writeline)(hosts, known, buffer, buflen, outlen, type);
}

LIBSSH2_CHANNEL* libssh2_scp_send64(LIBSSH2_SESSION* session, const char* path, int mode,
                                    libssh2_int64_t size, time_t mtime, time_t atime) {
    return SV_SSH2(libssh2_scp_send64)(session, path, mode, size, mtime, atime);
}

int libssh2_session_banner_set(LIBSSH2_SESSION* session, const char* banner) {
    return SV_SSH2(libssh2_session_banner_set)(session, banner);
}

int libssh2_session_block_directions(LIBSSH2_SESSION* session) {
    return SV_SSH2(libssh2_session_block_directions)(session);
}

int libssh2_session_disconnect_ex(LIBSSH2_SESSION* session, int reason, const char* description,
                                  const char* lang) {
    return SV_SSH2(libssh2_session_disconnect_ex)(session, reason, description, lang);
}

int libssh2_session_free(LIBSSH2_SESSION* session) {
    return SV_SSH2(libssh2_session_free)(session);
}

int libssh2_session_handshake(LIBSSH2_SESSION* session, libssh2_socket_t sock) {
    return SV_SSH2(libssh2_session_handshake)(session, sock);
}

const char* libssh2_session_hostkey(LIBSSH2_SESSION* session, size_t* len, int* type) {
    return SV_SSH2(libssh2_session_hostkey)(session, len, type);
}

LIBSSH2_SESSION* libssh2_session_init_ex(
    void* (*my_alloc)(size_t count, void** abstract), void (*my_free)(void* ptr, void** abstract),
    void* (*my_realloc)(void* ptr, size_t count, void** abstract), void* abstract) {
    return SV_SSH2(libssh2_session_init_ex)(my_alloc, my_free, my_realloc, abstract);
}

void* libssh2_session_callback_set(LIBSSH2_SESSION* session, int cbtype, void* callback) {
    return SV_SSH2(libssh2_session_callback_set)(session, cbtype, callback);
}

int libssh2_session_last_errno(LIBSSH2_SESSION* session) {
    return SV_SSH2(libssh2_session_last_errno)(session);
}

int libssh2_session_last_error(LIBSSH2_SESSION* session, char** errmsg, int* errmsg_len,
                               int want_buf) {
    return SV_SSH2(libssh2_session_last_error)(session, errmsg, errmsg_len, want_buf);
}

int libssh2_session_method_pref(LIBSSH2_SESSION* session, int method_type, const char* prefs) {
    return SV_SSH2(libssh2_session_method_pref)(session, method_type, prefs);
}

void libssh2_session_set_blocking(LIBSSH2_SESSION* session, int blocking) {
    SV_SSH2(libssh2_session_set_blocking)(session, blocking);
}

void libssh2_session_set_timeout(LIBSSH2_SESSION* session, long timeout) {
    SV_SSH2(libssh2_session_set_timeout)(session, timeout);
}

int libssh2_sftp_close_handle(LIBSSH2_SFTP_HANDLE* handle) {
    return SV_SSH2(libssh2_sftp_close_handle)(handle);
}

int libssh2_sftp_fstat_ex(LIBSSH2_SFTP_HANDLE* handle, LIBSSH2_SFTP_ATTRIBUTES* attrs,
                          int setstat) {
    return SV_SSH2(libssh2_sftp_fstat_ex)(handle, attrs, setstat);
}

LIBSSH2_SFTP* libssh2_sftp_init(LIBSSH2_SESSION* session) {
    return SV_SSH2(libssh2_sftp_init)(session);
}

unsigned long libssh2_sftp_last_error(LIBSSH2_SFTP* sftp) {
    return SV_SSH2(libssh2_sftp_last_error)(sftp);
}

int libssh2_sftp_mkdir_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len, long mode) {
    return SV_SSH2(libssh2_sftp_mkdir_ex)(sftp, path, path_len, mode);
}

LIBSSH2_SFTP_HANDLE* libssh2_sftp_open_ex(LIBSSH2_SFTP* sftp, const char* filename,
                                          unsigned int filename_len, unsigned long flags, long mode,
                                          int open_type) {
    return SV_SSH2(libssh2_sftp_open_ex)(sftp, filename, filename_len, flags, mode, open_type);
}

int libssh2_sftp_readdir_ex(LIBSSH2_SFTP_HANDLE* handle, char* buffer, size_t buffer_maxlen,
                            char* longentry, size_t longentry_maxlen,
                            LIBSSH2_SFTP_ATTRIBUTES* attrs) {
    return SV_SSH2(libssh2_sftp_readdir_ex)(handle, buffer, buffer_maxlen, longentry,
                                            longentry_maxlen, attrs);
}

int libssh2_sftp_rename_ex(LIBSSH2_SFTP* sftp, const char* source_filename,
                           unsigned int srouce_filename_len, const char* dest_filename,
                           unsigned int dest_filename_len, long flags) {
    return SV_SSH2(libssh2_sftp_rename_ex)(sftp, source_filename, srouce_filename_len,
                                           dest_filename, dest_filename_len, flags);
}

int libssh2_sftp_rmdir_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len) {
    return SV_SSH2(libssh2_sftp_rmdir_ex)(sftp, path, path_len);
}

int libssh2_sftp_shutdown(LIBSSH2_SFTP* sftp) {
    return SV_SSH2(libssh2_sftp_shutdown)(sftp);
}

int libssh2_sftp_stat_ex(LIBSSH2_SFTP* sftp, const char* path, unsigned int path_len, int stat_type,
                         LIBSSH2_SFTP_ATTRIBUTES* attrs) {
    return SV_SSH2(libssh2_sftp_stat_ex)(sftp, path, path_len, stat_type, attrs);
}

int libssh2_sftp_unlink_ex(LIBSSH2_SFTP* sftp, const char* filename, unsigned int filename_len) {
    return SV_SSH2(libssh2_sftp_unlink_ex)(sftp, filename, filename_len);
}

ssize_t libssh2_sftp_write(LIBSSH2_SFTP_HANDLE* handle, const char* buffer, size_t count) {
    return SV_SSH2(libssh2_sftp_write)(handle, buffer, count);
}

int libssh2_userauth_authenticated(LIBSSH2_SESSION* session) {
    return SV_SSH2(libssh2_userauth_authenticated)(session);
}

int libssh2_userauth_keyboard_interactive_ex(
    LIBSSH2_SESSION* session, const char* username, unsigned int username_len,
    void (*response_callback)(const char* name, int name_len, const char* instruction,
                              int instruction_len, int num_prompts,
                              const LIBSSH2_USERAUTH_KBDINT_PROMPT* prompts,
                              LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract)) {
    return SV_SSH2(libssh2_userauth_keyboard_interactive_ex)(session, username, username_len,
                                                             response_callback);
}

char* libssh2_userauth_list(LIBSSH2_SESSION* session, const char* username,
                            unsigned int username_len) {
    return SV_SSH2(libssh2_userauth_list)(session, username, username_len);
}

int libssh2_userauth_password_ex(LIBSSH2_SESSION* session, const char* username,
                                 unsigned int username_len, const char* password,
                                 unsigned int password_len,
                                 void (*passwd_change_cb)(LIBSSH2_SESSION* session, char** newpw,
                                                          int* newpw_len, void** abstract)) {
    return SV_SSH2(libssh2_userauth_password_ex)(session, username, username_len, password,
                                                 password_len, passwd_change_cb);
}

int libssh2_userauth_publickey_fromfile_ex(LIBSSH2_SESSION* session, const char* username,
                                           unsigned int username_len, const char* publickey,
                                           const char* privatekey, const char* passphrase) {
    return SV_SSH2(libssh2_userauth_publickey_fromfile_ex)(session, username, username_len,
                                                           publickey, privatekey, passphrase);
}

} // extern "C"
