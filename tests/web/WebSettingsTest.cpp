// Where the remote page listens: web.json and --web, the option winning.

#include "app/CommandLine.h"
#include "remote/web/WebSettings.h"

#include <gtest/gtest.h>

using lumino::web::WebSettings;

TEST(WebSettings, IsOffWithoutAFileOrAnOption)
{
    // The error starts out non-empty, so the check below passes only if parse clears it. No
    // settings together with an empty error means the page is off, not that parsing failed.
    QString error = "stale";
    EXPECT_FALSE(WebSettings::parse(std::nullopt, std::nullopt, &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(WebSettings, TakesThePortAloneOrWithAHostAndTheOptionWins)
{
    const struct {
        std::optional<QByteArray> json;
        std::optional<QString> option;
        // Expected without brackets: "[::1]:9000" gives "::1".
        QString host;
        // Zero is accepted as a port, as in "[::]:0".
        int port;
    } cases[] = {
        {std::nullopt, "8088", "0.0.0.0", 8088},
        {std::nullopt, "127.0.0.1:9000", "127.0.0.1", 9000},
        {std::nullopt, "[::1]:9000", "::1", 9000},
        {std::nullopt, "[::]:0", "::", 0},
        {R"({"listen":"192.168.1.20:8088"})", std::nullopt, "192.168.1.20", 8088},
        {R"({"listen":"192.168.1.20:8088"})", "127.0.0.1:7000", "127.0.0.1", 7000},
        {R"({"listen":"192.168.1.20:8088"})", "7000", "0.0.0.0", 7000},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<WebSettings> s = WebSettings::parse(c.json, c.option, &error);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(s) << error.toStdString();
        EXPECT_EQ(s->host, c.host);
        EXPECT_EQ(s->port, c.port);
    }
}

TEST(WebSettings, RefusesWhatIsNoAddressWithAReason)
{
    const struct {
        std::optional<QByteArray> json;
        std::optional<QString> option;
        // Only a fragment of the expected message, so the rest of the wording may change. 65536 is
        // one above the highest port, and "::1" without brackets counts as lacking one.
        const char* says;
    } cases[] = {
        {std::nullopt, "", "needs a port"},
        {std::nullopt, "http", "needs a port"},
        {std::nullopt, "65536", "needs a port"},
        {std::nullopt, "-1", "needs a port"},
        {std::nullopt, ":8088", "no host"},
        {std::nullopt, "::1", "needs a port"},
        {std::nullopt, "[::1:8088", "[IPV6]:PORT"},
        {"[1]", std::nullopt, "not a JSON object"},
        {R"({"listen":8088})", std::nullopt, "must be a string"},
        {R"({"listen":"8088","port":1})", std::nullopt, "unknown key \"port\""},
        {R"({"listen":"8088","certFile":"c.pem"})", std::nullopt, "both"},
        {R"({"certFile":"c.pem","keyFile":"k.pem"})", std::nullopt, "\"listen\" is missing"},
    };
    for (const auto& c : cases) {
        QString error;
        // An empty result alone could also mean that nothing was configured; the error text is
        // what marks a refusal.
        EXPECT_FALSE(WebSettings::parse(c.json, c.option, &error)) << c.says;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
    // The counterpart of the row with certFile alone: certificate and key together are accepted
    // and make the settings secure.
    QString error;
    const std::optional<WebSettings> https =
        WebSettings::parse(R"({"listen":"8443","certFile":"c.pem","keyFile":"k.pem"})", std::nullopt, &error);
    ASSERT_TRUE(https);
    EXPECT_TRUE(https->isSecure());
}

TEST(WebOptions, TheCommandLineTakesTheRemotePagesOptions)
{
    // The flag after the address shows that --web consumes exactly one argument.
    const lumino::CommandLine cl = lumino::CommandLine::parse({"--web", "127.0.0.1:8088", "--web-address"});
    ASSERT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
    EXPECT_EQ(cl.web, QStringLiteral("127.0.0.1:8088"));
    EXPECT_TRUE(cl.webAddress);
    EXPECT_FALSE(cl.webNewToken);
    EXPECT_EQ(lumino::CommandLine::parse({"--web=9000"}).web, QStringLiteral("9000"));
    EXPECT_TRUE(lumino::CommandLine::parse({"--web-new-token"}).webNewToken);
    // As the last argument, --web has no value to take, which is an error.
    EXPECT_FALSE(lumino::CommandLine::parse({"--web"}).error.isEmpty());
    // A bad address is refused with the option's name, before anything starts.
    const lumino::CommandLine bad = lumino::CommandLine::parse({"--web", "80800"});
    // 80800 is above 65535, so the port is refused, and web stays unset beside the error.
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("--web: the web address \"80800\" needs a port"))) << bad.error.toStdString();
    EXPECT_FALSE(bad.web.has_value());
    EXPECT_FALSE(lumino::CommandLine::parse({}).web.has_value());
}
