// Which language each program speaks, run as the user runs it: chosen by
// --lang, else by the environment's UI language (English for any language
// but Chinese, Chinese for the C and POSIX locales), and English with no
// Han character left in the help and the messages.

#include "programrun.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The program with the locale variables of this environment replaced by
// `locale` ("LANG=en_US.UTF-8" ...).
ProgramRun run(const QString &program, const QStringList &arguments, const QStringList &locale = {})
{
    // The system environment is the starting point, so PATH and the other variables stay. All four
    // locale variables are removed so that only the row's `locale` decides. A row with an empty
    // list therefore runs with no locale variable at all, which chosen_data expects to give
    // Chinese.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    // Each entry is split at its first '='. The name is the text before it, and the value is
    // everything after it, further '=' signs included. For example, "LANG=en_US.UTF-8" sets LANG
    // to en_US.UTF-8.
    for (const QString &variable : locale)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    return runProgram(program, arguments, environment, 60000);
}

// The paths of the three programs come from macros defined at build time. The tests use ctl for
// qv27ctl, sim for qv27-sim and window for qv27.
const QString ctl = QStringLiteral(QV27CTL_PROGRAM);
const QString sim = QStringLiteral(QV27_SIM_PROGRAM);
const QString window = QStringLiteral(QV27_PROGRAM);

// The pattern is compiled once and kept for every call. One character of the Han script anywhere
// in the text makes the result true.
bool hasHan(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

} // namespace

// Each slot ending in _data builds the rows, and its partner starts one program per row and checks
// what that program printed and how it exited.
class TestProgramLanguage : public QObject
{
    Q_OBJECT

private slots:
    void chosen_data();
    void chosen();
    void badChoiceRefused_data();
    void badChoiceRefused();
    void englishHasNoHan_data();
    void englishHasNoHan();
};

// Each row gives the locale variables, the arguments and the language the usage error must come
// out in. For example, LANGUAGE=fr:zh with LC_ALL=C.UTF-8 expects English: only the first entry of
// LANGUAGE counts, and it names French, which has no translation, so the program falls back to
// English.
void TestProgramLanguage::chosen_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");

    // With no locale variable, and with C, C.UTF-8 or POSIX, the program chooses Chinese. Any
    // other language except Chinese gives English.
    QTest::newRow("no locale variable") << QStringList{} << QStringList{} << "zh";
    QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"} << QStringList{} << "zh";
    QTest::newRow("LC_ALL=C.UTF-8") << QStringList{"LC_ALL=C.UTF-8"} << QStringList{} << "zh";
    QTest::newRow("LC_ALL=POSIX") << QStringList{"LC_ALL=POSIX"} << QStringList{} << "zh";
    QTest::newRow("LANG=zh_CN.UTF-8") << QStringList{"LANG=zh_CN.UTF-8"} << QStringList{} << "zh";
    QTest::newRow("LANG=zh_TW.UTF-8") << QStringList{"LANG=zh_TW.UTF-8"} << QStringList{} << "zh";
    QTest::newRow("LANG=en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << QStringList{} << "en";
    QTest::newRow("LANG=de_DE.UTF-8: no German, so English")
        << QStringList{"LANG=de_DE.UTF-8"} << QStringList{} << "en";
    // These rows fix the order of precedence: LC_MESSAGES beats LANG, LC_ALL beats LC_MESSAGES,
    // and LANGUAGE beats LC_ALL. The LANGUAGE rule holds even when LC_ALL is C.UTF-8, which on its
    // own would give Chinese.
    QTest::newRow("LC_MESSAGES=en_GB.UTF-8 over LANG=zh_CN.UTF-8")
        << QStringList{"LC_MESSAGES=en_GB.UTF-8", "LANG=zh_CN.UTF-8"} << QStringList{} << "en";
    QTest::newRow("LC_ALL=zh_CN.UTF-8 over LC_MESSAGES=en_US.UTF-8")
        << QStringList{"LC_ALL=zh_CN.UTF-8", "LC_MESSAGES=en_US.UTF-8"} << QStringList{} << "zh";
    QTest::newRow("LANGUAGE=en over LC_ALL=C.UTF-8")
        << QStringList{"LANGUAGE=en", "LC_ALL=C.UTF-8"} << QStringList{} << "en";
    QTest::newRow("LANGUAGE=zh_CN:en over LANG=en_US.UTF-8")
        << QStringList{"LANGUAGE=zh_CN:en", "LANG=en_US.UTF-8"} << QStringList{} << "zh";
    QTest::newRow("LANGUAGE=fr:zh: the first names French")
        << QStringList{"LANGUAGE=fr:zh", "LC_ALL=C.UTF-8"} << QStringList{} << "en";
    QTest::newRow("--lang en over LANG=zh_CN.UTF-8")
        << QStringList{"LANG=zh_CN.UTF-8"} << QStringList{"--lang", "en"} << "en";
    QTest::newRow("--lang zh over LANGUAGE=en") << QStringList{"LANGUAGE=en"} << QStringList{"--lang", "zh"} << "zh";
    QTest::newRow("--lang=en") << QStringList{"LC_ALL=C.UTF-8"} << QStringList{"--lang=en"} << "en";
    // Given twice, --lang takes its last value. Both the two-word form and the --lang=value form
    // beat every variable.
    QTest::newRow("--lang en --lang zh: the last")
        << QStringList{} << QStringList{"--lang", "en", "--lang", "zh"} << "zh";
}

// The arguments hold no command, so qv27ctl stops at its usage error. That makes the chosen
// language visible without opening any port.
void TestProgramLanguage::chosen()
{
    QFETCH(QStringList, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);

    // No command: the usage error is the quickest thing qv27ctl says.
    const ProgramRun result = run(ctl, arguments, locale);
    // Exit code 2 marks a usage error. The comparison below takes the whole of stderr, so any
    // further line, even in the right language, fails the row.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, language == QLatin1String("en")
                             ? QStringLiteral("qv27ctl: no command given: backup, restore, diff, check, apply, scan, find, get, set, log, monitor, report, export or import "
                                              "(qv27ctl --help shows how it is used)\n")
                             : QStringLiteral("qv27ctl: 未给出命令：backup、restore、diff、check、apply、scan、find、get、set、log、monitor、report、export 或 import"
                                              "（用法见 qv27ctl --help）\n"));
}

// A refused --lang is reported in the language the environment picks, not the refused one. C.UTF-8
// gives the Chinese message and en_US gives the English one. qv27ctl and qv27-sim exit with 2,
// qv27 exits with 1, and only qv27ctl's message points to --help.
void TestProgramLanguage::badChoiceRefused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    // C.UTF-8 on its own selects Chinese, so rows that use c expect the Chinese refusal.
    const QStringList c{"LC_ALL=C.UTF-8"};
    QTest::newRow("qv27ctl --lang fr")
        << ctl << QStringList{"--lang", "fr", "scan"} << c << 2
        << "qv27ctl: --lang 须为 zh（中文）或 en（英文），不能是“fr”（用法见 qv27ctl --help）\n";
    // The option is checked after the command word as well as before it.
    QTest::newRow("qv27ctl --lang fr, said in English")
        << ctl << QStringList{"scan", "--lang=fr"} << QStringList{"LANG=en_US.UTF-8"} << 2
        << "qv27ctl: --lang takes zh (Chinese) or en (English), not \"fr\" (qv27ctl --help shows how it is used)\n";
    // With no value at all, the message leaves out the clause that quotes the rejected value.
    QTest::newRow("qv27ctl --lang without a value")
        << ctl << QStringList{"--lang"} << c << 2 << "qv27ctl: --lang 须为 zh（中文）或 en（英文）（用法见 qv27ctl --help）\n";
    // The value is case-sensitive: "EN" is refused like any other value.
    QTest::newRow("qv27ctl --lang EN")
        << ctl << QStringList{"--lang", "EN"} << c << 2
        << "qv27ctl: --lang 须为 zh（中文）或 en（英文），不能是“EN”（用法见 qv27ctl --help）\n";
    QTest::newRow("qv27-sim --lang fr")
        << sim << QStringList{"--lang", "fr"} << c << 2 << "qv27-sim: --lang 须为 zh（中文）或 en（英文），不能是“fr”\n";
    QTest::newRow("qv27 --lang fr")
        << window << QStringList{"--lang", "fr"} << c << 1 << "qv27: --lang 须为 zh（中文）或 en（英文），不能是“fr”\n";
}

// The two programs other than qv27ctl must also refuse the option before doing anything else,
// which is why stdout must stay empty.
void TestProgramLanguage::badChoiceRefused()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, locale);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // Refused before anything else is done: the simulator opens no line, the
    // window shows nothing.
    const ProgramRun result = run(program, arguments, locale);
    // The exit code is checked first. Then only the last non-empty line of stderr is compared,
    // with the newline put back because split drops it. Earlier lines, such as the platform's own
    // notices, are ignored.
    QCOMPARE(result.exitCode, exitCode);
    // Qt may say something of its own first (the window's platform).
    QCOMPARE(result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last() + QLatin1Char('\n'), said);
    QCOMPARE(result.out, QString());
}

// Each row reaches a help text or an error path. Exit code 0 is expected for --help, 1 when a
// port, gateway or file fails, and 2 for a bad argument.
void TestProgramLanguage::englishHasNoHan_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("qv27ctl --help") << ctl << QStringList{"--help"} << 0;
    QTest::newRow("qv27-sim --help") << sim << QStringList{"--help"} << 0;
    QTest::newRow("qv27 --help") << window << QStringList{"--help"} << 0;
    // The port and file names here point at things that do not exist, so the row fails the same
    // way on any machine.
    QTest::newRow("qv27ctl: a port that is not there")
        << ctl << QStringList{"get", "upper_limit", "--channel", "3", "--port", "/dev/qv27-no-such-port"} << 1;
    QTest::newRow("qv27ctl: a gateway address without its port")
        << ctl << QStringList{"get", "channels", "--port", "tcp://127.0.0.1"} << 1;
    // A correction of 20 is out of range. That is a usage error (exit 2), reported before the port
    // is opened.
    QTest::newRow("qv27ctl: a value out of range")
        << ctl << QStringList{"set", "correction", "20", "--channel", "3", "--port", "COM1"} << 2;
    QTest::newRow("qv27ctl: a bad station list") << ctl << QStringList{"scan", "--stations", "9-3", "--port", "COM1"}
                                                 << 2;
    QTest::newRow("qv27ctl: a backup file that is not one")
        << ctl << QStringList{"diff", QStringLiteral(QV27_NOT_A_BACKUP), QStringLiteral(QV27_NOT_A_BACKUP)} << 1;
    QTest::newRow("qv27ctl report: a backup file that is not one")
        << ctl << QStringList{"report", QStringLiteral(QV27_NOT_A_BACKUP), "-o", "/nonexistent/report.pdf"} << 1;
    QTest::newRow("qv27ctl: a sheet that is not one")
        << ctl << QStringList{"import", QStringLiteral(QV27_NOT_A_BACKUP), "-o", "/qv27-no-such-folder/x.json"} << 1;
    QTest::newRow("qv27-sim: a bad station list") << sim << QStringList{"--station", "300"} << 2;
}

// Each row runs in English and must print some text with no Han character in it.
void TestProgramLanguage::englishHasNoHan()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    // --lang en is put in front of the row's arguments. LC_ALL=C.UTF-8 would choose Chinese on its
    // own, so English can only come from the option.
    const ProgramRun result = run(program, QStringList{"--lang", "en"} + arguments, {"LC_ALL=C.UTF-8"});
    const QString said = result.out + result.err;
    QCOMPARE(result.exitCode, exitCode);
    // The output must not be blank, so a program that printed nothing cannot pass the Han check.
    QVERIFY(!said.trimmed().isEmpty());
    // The Han check prints the output it tested when it fails. Every help text must also list the
    // --lang <zh|en> option.
    QVERIFY2(!hasHan(said), qPrintable(said));
    if (arguments.contains(QLatin1String("--help")))
        QVERIFY2(said.contains(QLatin1String("--lang <zh|en>")), qPrintable(said));
}

// The test builds no widget itself; it only starts programs, so it needs no GUI application.
QTEST_GUILESS_MAIN(TestProgramLanguage)
#include "tst_programlanguage.moc"
