// qv27ctl run as a user whom the port's owner, group and mode refuse, or
// let in through a supplementary group: the refusal names the group to join
// and the new login it takes; a member gets through.

#include "simulator.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The unprivileged user the program runs as, and their own group.
const char unprivilegedUser[] = "nobody";
const char unprivilegedGroup[] = "nogroup";

std::optional<gid_t> groupId(const QString &name)
{
    const group *entry = ::getgrnam(name.toLocal8Bit().constData());
    if (!entry)
        return std::nullopt;
    return entry->gr_gid;
}

} // namespace

class TestPortAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deniedPort_data();
    void deniedPort();
};

void TestPortAccess::initTestCase()
{
    // Handing a pseudo-terminal to another group and starting a program as
    // another user both take root.
    if (::geteuid() != 0)
        QSKIP("needs root: runs qv27ctl as another user on a pseudo-terminal given to a group");
    if (!::getpwnam(unprivilegedUser) || !groupId(QString::fromLatin1(unprivilegedGroup)))
        QSKIP("no user nobody or group nogroup here");
    QProcess setpriv;
    setpriv.start(QStringLiteral("setpriv"), {QStringLiteral("--version")});
    if (!setpriv.waitForFinished(30000))
        QSKIP("setpriv (util-linux) is missing");
}

void TestPortAccess::deniedPort_data()
{
    QTest::addColumn<QString>("deviceGroup");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("memberOf"); // the user's supplementary group, if any
    QTest::addColumn<QString>("joinGroup"); // empty: the port opens

    QTest::newRow("root:dialout 0660, not a member") << "dialout" << 0660 << "" << "dialout";
    QTest::newRow("root:uucp 0660, not a member: join uucp") << "uucp" << 0660 << "" << "uucp";
    QTest::newRow("root:root 0600: dialout, the usual group") << "root" << 0600 << "" << "dialout";
    QTest::newRow("root:dialout 0660, a member: opens") << "dialout" << 0660 << "dialout" << "";
}

void TestPortAccess::deniedPort()
{
    QFETCH(QString, deviceGroup);
    QFETCH(int, mode);
    QFETCH(QString, memberOf);
    QFETCH(QString, joinGroup);

    const std::optional<gid_t> gid = groupId(deviceGroup);
    if (!gid)
        QSKIP(qPrintable(QStringLiteral("no group %1 here").arg(deviceGroup)));
    Simulator sim;
    QVERIFY2(sim.isValid(), qPrintable(sim.errorString()));
    const QByteArray device = QFile::encodeName(sim.slavePath());
    QCOMPARE(::chown(device.constData(), 0, *gid), 0);
    QCOMPARE(::chmod(device.constData(), mode_t(mode)), 0);

    QStringList arguments{QStringLiteral("--reuid=%1").arg(QLatin1String(unprivilegedUser)),
                          QStringLiteral("--regid=%1").arg(QLatin1String(unprivilegedGroup))};
    arguments << (memberOf.isEmpty() ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=") + memberOf);
    arguments << QStringLiteral("--") << QStringLiteral(QV27CTL_PROGRAM) << QStringLiteral("get")
              << QStringLiteral("address") << QStringLiteral("--port") << sim.slavePath();
    QProcess ctl;
    QSignalSpy finished(&ctl, &QProcess::finished);
    ctl.start(QStringLiteral("setpriv"), arguments);
    // The simulator answers on this thread's event loop.
    QVERIFY(finished.wait(60000) || ctl.state() == QProcess::NotRunning);
    const QString err = QString::fromUtf8(ctl.readAllStandardError());
    const QString out = QString::fromUtf8(ctl.readAllStandardOutput());

    if (joinGroup.isEmpty()) {
        QVERIFY2(ctl.exitCode() == 0, qPrintable(err));
        QCOMPARE(out, QStringLiteral("1\n"));
        return;
    }
    QCOMPARE(ctl.exitCode(), 1);
    // Other lines may say that the user's exchange log cannot be written.
    const QString refusal = QStringLiteral("qv27ctl: 无法打开串口 %1：无权访问串口 %1：请把用户加入 %2 组"
                                           "（sudo usermod -aG %2 $USER），然后重新登录\n")
                                .arg(sim.slavePath(), joinGroup);
    QVERIFY2(err.contains(refusal), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestPortAccess)
#include "tst_portaccess.moc"
