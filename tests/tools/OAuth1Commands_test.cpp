// svtool oauth1-sign against the published examples: the base string and the signature it
// prints, so the signer can be compared with other implementations from a shell.

#include "Svtool.h"

#include <gtest/gtest.h>

using namespace sv::test;

namespace {

const QStringList kPhotos = {"--method",
                             "GET",
                             "--url",
                             "http://photos.example.net/photos?file=vacation.jpg&size=original",
                             "--consumer-key",
                             "dpf43f3p2l4k3l03",
                             "--consumer-secret",
                             "kd94hf93k423kf44",
                             "--token",
                             "nnch734d00sl2jdk",
                             "--token-secret",
                             "pfkkdhi9sl3r4s00"};

QStringList lines(const ToolRun& run) {
    return QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(OAuth1Sign, ReproducesThePublishedSignaturesAndBaseString) {
    // OAuth Core 1.0 Appendix A sends oauth_version; RFC 5849 section 1.2 does not.
    ToolRun run = svtool(QStringList{"oauth1-sign"} + kPhotos +
                         QStringList{"--nonce", "kllo9940pd9333jh", "--timestamp", "1191242096",
                                     "--oauth-version", "1.0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(lines(run).size(), 2);
    EXPECT_EQ(lines(run)[1], "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");

    run = svtool(QStringList{"oauth1-sign"} + kPhotos +
                 QStringList{"--nonce", "chapoH", "--timestamp", "137131202"});
    ASSERT_EQ(lines(run).size(), 2);
    EXPECT_EQ(lines(run)[1], "MdpQcU8iPSUjWoN/UDMsK2sui9I=");

    // RFC 5849 section 3.4.1.1: query and body parameters, repeated names, encoded names.
    run = svtool({"oauth1-sign", "--method", "POST", "--url",
                  "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b", "--param",
                  "c2=", "--param", "a3=2 q", "--consumer-key", "9djdj82h48djs9d2",
                  "--consumer-secret", "s", "--token", "kkk9d7dh3k39sjv7", "--nonce", "7d8f3e4a",
                  "--timestamp", "137131201"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run).value(0),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%"
              "3D%253D%25253D%26c%2540%3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_"
              "nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%"
              "26oauth_token%3Dkkk9d7dh3k39sjv7");

    // A parameter without "=" is refused.
    run = svtool(QStringList{"oauth1-sign"} + kPhotos + QStringList{"--param", "novalue"});
    EXPECT_NE(run.exitCode, 0);
}
