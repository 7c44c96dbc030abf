// The libmosquitto link on its own: how long it waits between tries, and
// what it says when no broker is there or one stops answering.

#include "platform/desktop/MosquittoLink.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(MosquittoLinkTest, TriesAgainAfterOneSecondThenTwiceAsLongUpToThirty)
{
    const QList<QPair<int, int>> delays = {{1, 1000}, {2, 2000}, {3, 4000}, {4, 8000},
                                           {5, 16000}, {6, 30000}, {7, 30000}, {100, 30000}};
    for (const auto& [failures, ms] : delays)
        EXPECT_EQ(platform::MosquittoLink::retryDelayMs(failures), ms) << failures;
}

TEST(MosquittoLinkTest, ABrokerThatIsNotThereIsReportedAndNothingIsPublished)
{
    // A port that was free a moment ago: nothing listens on it.
    int port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
    }
    platform::MosquittoLink link;
    QStringList failures;
    int connections = 0;
    link.setCallbacks({[&] { ++connections; }, [&](const QString& why) { failures << why; }, nullptr});
    platform::BrokerEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port;
    endpoint.clientId = QStringLiteral("lumino-test");
    QString error;
    ASSERT_TRUE(link.start(endpoint, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 10000));
    EXPECT_EQ(failures.first(), "Connection refused");
    EXPECT_EQ(connections, 0);
    EXPECT_FALSE(link.isConnected());
    link.publish(QStringLiteral("t"), "x", 1, platform::Retain::No); // dropped, not queued without end
    link.stop();
}

TEST(MosquittoLinkTest, AServerThatTakesTheConnectionButNeverAnswersIsGivenUpWithAClearReason)
{
    // Takes the connection and says nothing, like a broker that hangs.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    platform::MosquittoLink link;
    QStringList failures;
    link.setCallbacks({nullptr, [&](const QString& why) { failures << why; }, nullptr});
    platform::BrokerEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = silent.serverPort();
    endpoint.clientId = QStringLiteral("lumino-test");
    endpoint.keepAliveSeconds = 5; // the least the library takes
    QString error;
    ASSERT_TRUE(link.start(endpoint, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 20000));
    EXPECT_EQ(failures.first(), "the broker did not answer within the keep-alive time");
    EXPECT_FALSE(link.isConnected());
    link.stop();
}

TEST(MosquittoLinkTest, ABrokerWhoseQueueIsFullDoesNotHoldUpTheLoop)
{
    // A listener that never accepts and has room for one connection in its
    // queue, like a broker swamped by signs coming back at once: the
    // reachability probe gets in, the library's own connection does not.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);

    platform::MosquittoLink link;
    QStringList failures;
    link.setCallbacks({nullptr, [&](const QString& why) { failures << why; }, nullptr});
    platform::BrokerEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = ntohs(address.sin_port);
    endpoint.clientId = QStringLiteral("lumino-test");
    endpoint.keepAliveSeconds = 5;
    QString error;
    ASSERT_TRUE(link.start(endpoint, &error)) << error.toStdString();
    // A connect that blocked would sit out the system's retries (minutes)
    // and then say it timed out; the loop runs on and the keep-alive time
    // ends the try.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 20000));
    EXPECT_EQ(failures.first(), "the broker did not answer within the keep-alive time");
    link.stop();
    ::close(fd);
}
