// qv27ctl against a Modbus slave we did not write: pymodbus holding a
// factory controller's registers, on one end of a socat cable.

#include "backupfile.h"
#include "controllervalues.h"
#include "ctlprocess.h"
#include "pymodbusslave.h"
#include "socatpair.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString golden = QStringLiteral(QV27_TEST_DATA "/station-5.json");

} // namespace

class TestQv27ctlPymodbus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void backupOfAFactoryController();
    void restoreThenBackup();

private:
    std::unique_ptr<SocatPair> m_cable;
    QProcess m_slave;
    QTemporaryDir m_dir;
};

void TestQv27ctlPymodbus::initTestCase()
{
    if (!PymodbusSlave::available())
        QSKIP("/usr/bin/python3 cannot import pymodbus with its serial server");
    if (!SocatPair::available())
        QSKIP("socat is not installed");
    m_cable = std::make_unique<SocatPair>();
    QVERIFY(m_cable->isReady());

    const QByteArray said = PymodbusSlave::start(m_slave, m_cable->first());
    QVERIFY2(said.contains("ready"), said.constData());
}

void TestQv27ctlPymodbus::cleanupTestCase()
{
    m_slave.terminate();
    m_slave.waitForFinished(5000);
    m_cable.reset();
}

void TestQv27ctlPymodbus::backupOfAFactoryController()
{
    const QString file = m_dir.filePath(QStringLiteral("factory.json"));
    const ProgramRun run = runCtl({"backup", "--port", m_cable->second(), "-o", file, "--quiet"});
    QVERIFY2(run.exitCode == 0, said(run));
    const BackupFileRead read = loadBackupFile(file);
    QVERIFY2(read.ok(), qPrintable(read.problem.message));
    QCOMPARE(read.backup.values, backupValues(ControllerModel()));
}

void TestQv27ctlPymodbus::restoreThenBackup()
{
    // The whole golden file but the address and baud rate, in blocks of
    // function 16 and each register read back.
    const ProgramRun restore = runCtl({"restore", golden, "--port", m_cable->second()});
    QVERIFY2(restore.exitCode == 0, said(restore));
    const QStringList rows = restore.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    QCOMPARE(rows.size(), 8 + 5 * 50 - 1 + 51);
    for (const QString &row : rows) {
        const bool heldBack = row.startsWith(QLatin1String("address ")) || row.startsWith(QLatin1String("baud "));
        QVERIFY2(row.endsWith(heldBack ? QLatin1String("no: needs --include-address") : QLatin1String("  yes")),
                 qPrintable(row));
    }

    const ProgramRun diff = runCtl({"diff", golden, "--port", m_cable->second()});
    QCOMPARE(diff.exitCode, 3);
    const QStringList lines = diff.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].startsWith(QLatin1String("address ")) && lines[2].startsWith(QLatin1String("baud ")),
             said(diff));

    const QString file = m_dir.filePath(QStringLiteral("restored.json"));
    const ProgramRun backup = runCtl({"backup", "--port", m_cable->second(), "-o", file, "--quiet"});
    QVERIFY2(backup.exitCode == 0, said(backup));
    RegisterValues expected = nonFactoryValues(5);
    expected[1] = 1;
    expected[3] = 5;
    QCOMPARE(loadBackupFile(file).backup.values, expected);
}

QTEST_GUILESS_MAIN(TestQv27ctlPymodbus)
#include "tst_qv27ctlpymodbus.moc"
