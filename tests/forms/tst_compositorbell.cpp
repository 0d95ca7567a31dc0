// The bell on Wayland, against a compositor of the test's own that offers
// the system bell: its interface is the one wayland-scanner writes from the
// protocol; it connects only where a compositor answers and offers the bell;
// each ring reaches the compositor as one ring for no surface; and once the
// compositor takes the bell away, it destroys its bell object and rings no
// more.

#include "window/forms/compositorbell.h"

#include "fakebellcompositor.h"

#include <wayland-client-protocol.h>

#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

constexpr char socketName[] = "bell-test-0";

// The number of objects a request's signature names, new or not.
int objectArguments(const char *signature)
{
    int count = 0;
    for (const char *type = signature; *type; ++type)
        count += (*type == 'o' || *type == 'n') ? 1 : 0;
    return count;
}

// The test's compositor, stopped when the scope ends.
struct Compositor {
    explicit Compositor(bool offerBell)
        : running(fake_bell_compositor_start(socketName, offerBell ? 1 : 0))
    {
    }
    ~Compositor()
    {
        if (running)
            fake_bell_compositor_stop(running);
    }
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;

    fake_bell_compositor *running;
};

} // namespace

class TestCompositorBell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void interfaceIsTheScannersOwn();
    void connectsOnlyWhereABellIsOffered_data();
    void connectsOnlyWhereABellIsOffered();
    void ringsReachTheCompositor();
    void bellTakenAwayStopsRinging();

private:
    QTemporaryDir m_runtime;
};

void TestCompositorBell::initTestCase()
{
    // The compositor's socket, and where the client looks for it.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qputenv("WAYLAND_DISPLAY", socketName);
    qunsetenv("WAYLAND_SOCKET");
}

void TestCompositorBell::interfaceIsTheScannersOwn()
{
    const forms::SystemBellProtocol protocol(&wl_surface_interface);
    const wl_interface &ours = *protocol.bellInterface();
    const wl_interface &scanners = xdg_system_bell_v1_interface;
    QCOMPARE(ours.name, scanners.name);
    QCOMPARE(ours.version, scanners.version);
    QCOMPARE(ours.event_count, scanners.event_count);
    QCOMPARE(ours.method_count, scanners.method_count);
    for (int request = 0; request < scanners.method_count; ++request) {
        const wl_message &mine = ours.methods[request];
        const wl_message &theirs = scanners.methods[request];
        QCOMPARE(mine.name, theirs.name);
        QCOMPARE(mine.signature, theirs.signature);
        for (int object = 0; object < objectArguments(theirs.signature); ++object)
            QCOMPARE(mine.types[object], theirs.types[object]);
    }
    QCOMPARE(ours.methods[forms::SystemBellProtocol::Destroy].name, "destroy");
    QCOMPARE(ours.methods[forms::SystemBellProtocol::Ring].name, "ring");
}

void TestCompositorBell::connectsOnlyWhereABellIsOffered_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::addColumn<bool>("offersBell");
    QTest::addColumn<bool>("connected");

    QTest::newRow("a compositor with the bell") << true << true << true;
    QTest::newRow("a compositor without it") << true << false << false;
    QTest::newRow("no compositor") << false << false << false;
}

void TestCompositorBell::connectsOnlyWhereABellIsOffered()
{
    QFETCH(bool, compositor);
    QFETCH(bool, offersBell);
    QFETCH(bool, connected);

    std::unique_ptr<Compositor> server;
    if (compositor) {
        server = std::make_unique<Compositor>(offersBell);
        QVERIFY(server->running);
    }
    const std::unique_ptr<forms::CompositorBell> bell = forms::CompositorBell::connect();
    QCOMPARE(bell != nullptr, connected);
    if (connected)
        QTRY_COMPARE(fake_bell_compositor_binds(server->running), 1);
}

void TestCompositorBell::ringsReachTheCompositor()
{
    Compositor server(true);
    QVERIFY(server.running);
    const std::unique_ptr<forms::CompositorBell> bell = forms::CompositorBell::connect();
    QVERIFY(bell);
    for (int i = 0; i < 5; ++i)
        QVERIFY(bell->ring());
    QTRY_COMPARE(fake_bell_compositor_rings(server.running), 5);
    QCOMPARE(fake_bell_compositor_rings_for_a_surface(server.running), 0);
    QCOMPARE(fake_bell_compositor_destroys(server.running), 0);
}

void TestCompositorBell::bellTakenAwayStopsRinging()
{
    Compositor server(true);
    QVERIFY(server.running);
    const std::unique_ptr<forms::CompositorBell> bell = forms::CompositorBell::connect();
    QVERIFY(bell);
    QVERIFY(bell->ring());
    fake_bell_compositor_remove_bell(server.running);
    // The removal arrives as an event, read in the event loop.
    QTRY_VERIFY(!bell->ring());
    QTRY_COMPARE(fake_bell_compositor_destroys(server.running), 1);
    QVERIFY(fake_bell_compositor_rings(server.running) >= 1);
}

QTEST_MAIN(TestCompositorBell)
#include "tst_compositorbell.moc"
