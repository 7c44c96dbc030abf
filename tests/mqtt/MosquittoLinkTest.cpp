// The libmosquitto link on its own: how long it waits between tries, what
// it says when no broker is there or one stops answering, and how it hands
// on a burst.

#include "BrokerTestSupport.h"

#include "platform/desktop/MosquittoLink.h"

#include <QTcpServer>
#include <QTemporaryDir>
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

TEST(MosquittoLinkTest, ABurstIsHandedOnInOrderOneMessagePerTurnOfTheEventLoop)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // No limit on messages in flight: the broker sends the whole queue at
    // once, as a burst reaches a sign.
    brokertest::Broker broker(tmp.filePath("broker"),
                              "allow_anonymous true\npersistence false\nmax_inflight_messages 0\nmax_queued_messages 0");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    platform::BrokerEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = broker.port();
    endpoint.clientId = QStringLiteral("lumino-burst-test");
    QString error;
    {
        // A session that subscribes, then goes away: the broker queues for it.
        platform::MosquittoLink link;
        bool marked = false;
        link.setCallbacks({[&] {
                               link.subscribe(QStringLiteral("burst/set"), 1);
                               link.publish(QStringLiteral("burst/set"), "mark", 1, platform::Retain::No);
                           },
                           nullptr, [&](const QString&, const QByteArray& p, bool) { marked = marked || p == "mark"; }});
        ASSERT_TRUE(link.start(endpoint, &error)) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return marked; }, brokertest::kDeadlineMs));
        link.stop();
    }
    constexpr int kBurst = 200;
    QList<QByteArray> burst;
    for (int n = 0; n < kBurst; ++n)
        burst << QByteArray::number(n);
    brokertest::Client client(broker.port());
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(client.publishAll(QStringLiteral("burst/set"), burst));

    // Each message is answered, as a sign answers a request (the answers in
    // flight make the library read more packets at a time), and posts a
    // marker to the event loop: the loop has turned before the next message
    // when the marker has run (deferred deletions and frames are posted the
    // same way).
    platform::MosquittoLink link;
    QObject context;
    QList<QByteArray> received;
    bool markerPending = false;
    int withoutATurn = 0;
    link.setCallbacks({nullptr, nullptr, [&](const QString&, const QByteArray& p, bool) {
                           received << p;
                           link.publish(QStringLiteral("burst/result"), p, 1, platform::Retain::No);
                           if (markerPending)
                               ++withoutATurn;
                           markerPending = true;
                           QMetaObject::invokeMethod(&context, [&] { markerPending = false; }, Qt::QueuedConnection);
                       }});
    ASSERT_TRUE(link.start(endpoint, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= kBurst; }, brokertest::kDeadlineMs))
        << received.size();
    EXPECT_EQ(received, burst);
    EXPECT_EQ(withoutATurn, 0) << "messages handed on in the same turn of the loop as the one before";
    link.stop();
}

TEST(MosquittoLinkTest, TwoLinksWithOneClientIdBackOffAndSayTheIdIsInUse)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    brokertest::Broker broker(tmp.filePath("broker"), "allow_anonymous true\npersistence false");
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    platform::BrokerEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = broker.port();
    endpoint.clientId = QStringLiteral("lumino-twin-test");
    // The broker closes the older connection whenever the other connects.
    platform::MosquittoLink a, b;
    int connections = 0;
    platform::MosquittoLink* inUse = nullptr;
    for (platform::MosquittoLink* link : {&a, &b})
        link->setCallbacks({[&] { ++connections; }, [](const QString&) {}, nullptr, [&, link](bool yes) {
                                if (yes && !inUse)
                                    inUse = link;
                            }});
    QString error;
    ASSERT_TRUE(a.start(endpoint, &error) && b.start(endpoint, &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { broker.drain(); return inUse != nullptr; }, 40000))
        << connections << " connections";
    EXPECT_GE(connections, platform::MessageBrokerLink::kTakenOverAfter);
    // Each connection it lost so soon counted as a failed try: the next one
    // waits longer, where a connection that counted as a success would
    // have brought the delay back to 1 s.
    EXPECT_GE(inUse->pendingRetryMs(), platform::MosquittoLink::retryDelayMs(platform::MessageBrokerLink::kTakenOverAfter));
    a.stop();
    b.stop();
}
