#include "platform/LogRedactor.h"

#include <gtest/gtest.h>

using sv::LogRedactor;

namespace {

struct Case {
    const char* input;
    const char* expected;
};

// Short names keep the test list readable; a failure prints the input and the output.
template <typename T> std::string caseName(const ::testing::TestParamInfo<T>& info) {
    return "case" + std::to_string(info.index);
}

class RedactsSecrets : public ::testing::TestWithParam<Case> {};

TEST_P(RedactsSecrets, ReplacesTheSecretAndKeepsTheRest) {
    const Case& c = GetParam();
    EXPECT_EQ(LogRedactor::redact(QString::fromUtf8(c.input)).toStdString(), c.expected)
        << "input: " << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueForms, RedactsSecrets,
    ::testing::Values(
        Case{"login password=hunter2 ok", "login password=<redacted> ok"},
        Case{"passwd=abc&user=bob", "passwd=<redacted>&user=bob"},
        Case{"pass=abc", "pass=<redacted>"}, Case{"secret=s3cr3t", "secret=<redacted>"},
        Case{"token=abc.def", "token=<redacted>"},
        Case{"grant_type=refresh_token&refresh_token=r1&client_secret=c2&client_id=app",
             "grant_type=refresh_token&refresh_token=<redacted>&client_secret=<redacted>&client_"
             "id=app"},
        Case{"api_key=k1; apikey=k2", "api_key=<redacted>; apikey=<redacted>"},
        Case{"{ sftp_password = \"a b\"; name = Home; }",
             "{ sftp_password = \"<redacted>\"; name = Home; }"},
        Case{R"({"password": "p\"w", "name": "x"})", R"({"password": "<redacted>", "name": "x"})"},
        Case{R"({"access_token":"ya29.A0","token_type":"Bearer","expires_in":3599})",
             R"({"access_token":"<redacted>","token_type":"Bearer","expires_in":3599})"},
        Case{R"({"pin":1,"secret":12345})", R"({"pin":1,"secret":<redacted>})"},
        Case{R"('s3_secret': 'xyz')", R"('s3_secret': '<redacted>')"},
        Case{R"(body "{\"password\":\"pw\"}")", R"(body "{\"password\":\"<redacted>\"}")"},
        Case{"<key>webdav_password</key><string>pw</string><key>name</key><string>n</string>",
             "<key>webdav_password</key><string><redacted></string><key>name</key><string>n</"
             "string>"},
        Case{"code_verifier=v1&oauth_token=t&oauth_token_secret=s",
             "code_verifier=<redacted>&oauth_token=<redacted>&oauth_token_secret=<redacted>"},
        Case{"https://www.example.com/v1?key=AIzaSy123&q=x",
             "https://www.example.com/v1?key=<redacted>&q=x"}),
    caseName<Case>);

INSTANTIATE_TEST_SUITE_P(
    HeadersAndUrls, RedactsSecrets,
    ::testing::Values(
        Case{"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic <redacted>"},
        Case{"> Authorization: Bearer abcdefghijkl\n> Host: x",
             "> Authorization: Bearer <redacted>\n> Host: x"},
        Case{"Proxy-Authorization: Basic Zm9vOmJhcg==", "Proxy-Authorization: Basic <redacted>"},
        Case{"Authorization: AWS4-HMAC-SHA256 Credential=AKIA/20240101/us-east-1/s3/"
             "aws4_request, SignedHeaders=host, Signature=abcd",
             "Authorization: AWS4-HMAC-SHA256 <redacted>"},
        Case{"Authorization: ghp_0123456789", "Authorization: <redacted>"},
        Case{R"({"Authorization": "Bearer tok"})", R"({"Authorization": "Bearer <redacted>"})"},
        Case{"X-Api-Key: k-123", "X-Api-Key: <redacted>"},
        Case{"Cookie: session=abc; theme=dark", "Cookie: <redacted>"},
        Case{"sent Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig to host",
             "sent Bearer <redacted> to host"},
        Case{"id_token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln end", "id_token <redacted> end"},
        Case{"https://b.s3.amazonaws.com/f.png?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-"
             "Credential=AKIA%2F20240101%2Fus-east-1%2Fs3%2Faws4_request&X-Amz-Date="
             "20240101T000000Z&X-Amz-Expires=604800&X-Amz-Security-Token=FQo&X-Amz-"
             "SignedHeaders=host&X-Amz-Signature=0123abcd",
             "https://b.s3.amazonaws.com/f.png?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential="
             "<redacted>&X-Amz-Date=20240101T000000Z&X-Amz-Expires=604800&X-Amz-Security-Token="
             "<redacted>&X-Amz-SignedHeaders=host&X-Amz-Signature=<redacted>"},
        Case{"http://b.s3.amazonaws.com/f?AWSAccessKeyId=AKIA1&Expires=1700000000&Signature=a%2Bb",
             "http://b.s3.amazonaws.com/f?AWSAccessKeyId=<redacted>&Expires=1700000000&Signature="
             "<redacted>"},
        Case{"PUT https://acct.blob.core.windows.net/c/f.png?sv=2021-08-06&ss=b&srt=o&sp=rwc&se="
             "2030-01-01T00:00:00Z&sig=AbC%3D&comp=block done",
             "PUT https://acct.blob.core.windows.net/c/f.png?<redacted> done"},
        Case{"azure_sas=sv=2021-08-06&sp=r&sig=xyz", "azure_sas=<redacted>"},
        Case{"rest sig=abc&sp=r", "rest sig=<redacted>&sp=r"},
        Case{"link https://x.example/f.html#dec=q83vEjRWeJA= copied",
             "link https://x.example/f.html#dec=<redacted> copied"},
        Case{"sftp://bob:s3cret@host.example/up", "sftp://bob:<redacted>@host.example/up"},
        Case{"open https://h.example/v?token=t#dec=k now",
             "open https://h.example/v?token=<redacted> now"},
        Case{"Set-Cookie: sid=1; HttpOnly", "Set-Cookie: <redacted>"},
        Case{R"({"data":{"deletehash":"Dh1","link":"https://i.example/a.png"}})",
             R"({"data":{"deletehash":"<redacted>","link":"https://i.example/a.png"}})"},
        Case{"delete_hash=abc deleteHash: \"def\"",
             "delete_hash=<redacted> deleteHash: \"<redacted>\""},
        Case{"\"deleteHash\" : \"def\"", "\"deleteHash\" : \"<redacted>\""}),
    caseName<Case>);

TEST(LogRedactor, RedactsPrivateKeyBlocksWithOrWithoutTheirEnd) {
    const QString key =
        QStringLiteral("key:\n-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk\n"
                       "AAAA\n-----END OPENSSH PRIVATE KEY-----\nafter");
    EXPECT_EQ(LogRedactor::redact(key),
              QStringLiteral("key:\n-----BEGIN OPENSSH PRIVATE KEY-----<redacted>-----END OPENSSH "
                             "PRIVATE KEY-----\nafter"));
    EXPECT_EQ(LogRedactor::redact(QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\nMIIE cut")),
              QStringLiteral("-----BEGIN RSA PRIVATE KEY-----<redacted>"));
    EXPECT_EQ(
        LogRedactor::redact(QStringLiteral(
            "-----BEGIN PGP PRIVATE KEY BLOCK-----\nxx\n-----END PGP PRIVATE KEY BLOCK-----")),
        QStringLiteral(
            "-----BEGIN PGP PRIVATE KEY BLOCK-----<redacted>-----END PGP PRIVATE KEY BLOCK-----"));
    // A public key or certificate is not a secret.
    const QString cert =
        QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----");
    EXPECT_EQ(LogRedactor::redact(cert), cert);
}

TEST(LogRedactor, RedactingTwiceChangesNothingMore) {
    const QString once = LogRedactor::redact(QStringLiteral(
        "password=x https://h/?sv=1&sig=2 #dec=k\nAuthorization: Bearer abcdefghijkl"));
    EXPECT_EQ(LogRedactor::redact(once), once);
}

class KeepsHarmlessText : public ::testing::TestWithParam<const char*> {};

TEST_P(KeepsHarmlessText, Unchanged) {
    const QString text = QString::fromUtf8(GetParam());
    EXPECT_EQ(LogRedactor::redact(text), text);
}

INSTANTIATE_TEST_SUITE_P(
    Words, KeepsHarmlessText,
    ::testing::Values("passport=X123 bypass=1 compass=north", "keyboard=us keyword=foo monkey=1",
                      "max_tokens=100 tokens=5 token_type=bearer", "secretary=Ann",
                      "passwordRequired=1 hasPasswordField: yes",
                      "Could not read password: The item could not be found.",
                      "Refreshing token: request failed with status 401",
                      "The password for “Home” was wrong", "Uploading password.txt to /srv",
                      "connection key=E0A1F2C3-1111-2222-3333-444455556666",
                      R"({"key": "E0A1F2C3", "name": "Home"})",
                      "https://example.com/list?page=2&sort=asc#top",
                      "sv=2021-08-06 without a signature", "#decoration=1", "Basic settings saved",
                      "signature verified", "Bearer token expired", "http://host:8080/a@b",
                      R"({"refresh_token": null, "secret": false})", "Ünïcödé text ✓"),
    caseName<const char*>);

} // namespace
