// `cmake --install` into a scratch prefix, and what a desktop and a terminal
// find there: programs that run from it, tell their version and speak
// English when asked, a desktop entry whose program and icon are in the
// tree, an SVG icon, and manual pages that render without warnings and
// describe every option each program has.

#include "programrun.h"
#include "version.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Below the prefix, in order.
const QStringList installedFiles{
    QStringLiteral("bin/qv27"),
    QStringLiteral("bin/qv27-sim"),
    QStringLiteral("bin/qv27ctl"),
    QStringLiteral("share/applications/qv27.desktop"),
    QStringLiteral("share/icons/hicolor/scalable/apps/qv27.svg"),
    QStringLiteral("share/man/man1/qv27-sim.1.gz"),
    QStringLiteral("share/man/man1/qv27.1.gz"),
    QStringLiteral("share/man/man1/qv27ctl.1.gz"),
};

// A terminal with no display: --help and --version must not need one.
QProcessEnvironment withoutDisplay()
{
    // Starting from the whole system environment keeps PATH and the rest, so only the three
    // display variables differ from the caller's; with none of them set, a program that tried to
    // open a window would have no display to reach.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// The options a --help text lists: "  -h, --help   Displays ..." gives -h and --help.
QStringList helpOptions(const QString &help)
{
    QStringList options;
    // With MultilineOption each line is matched on its own. The line must begin with exactly two
    // spaces and then a dash, so indented continuation lines and command lines never match; "  -h,
    // --help   Displays" captures -h and --help, and "  --port <port>" captures only --port.
    static const QRegularExpression line(QStringLiteral("^  (-[^ ,]+)(?:, (-[^ ,]+))?"),
                                         QRegularExpression::MultilineOption);
    // A match whose optional second group took no part has a lastCapturedIndex of 1, and the
    // emptiness check skips any group that captured nothing.
    for (const QRegularExpressionMatch &match : line.globalMatch(help))
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            if (!match.captured(i).isEmpty())
                options.append(match.captured(i));
    // Sorted so the comparison with manOptions does not depend on the order either text lists the
    // options in.
    options.sort();
    return options;
}

// The options a rendered manual page describes: the tags of its OPTIONS
// section ("-h, --help", "--port port", "--json scan, diff, get: ...").
QStringList manOptions(const QString &page)
{
    QStringList options;
    bool inOptions = false;
    // In the rendered page, tags sit at column eight (seven spaces), while their descriptions are
    // indented further. Only the tag lines match, and the dash right after the seventh space is
    // what keeps description text out.
    static const QRegularExpression tag(QStringLiteral("^ {7}(-[^ ,]+)(?:, (-[^ ,]+))?"));
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        // A line whose first character is not a space is a heading or the page's header or footer,
        // and each one resets the flag: it is true only under OPTIONS. Blank lines leave the flag
        // as it was.
        if (!line.isEmpty() && !line.front().isSpace())
            inOptions = line == QLatin1String("OPTIONS");
        if (!inOptions)
            continue;
        // A line that does not match has a lastCapturedIndex of -1, so the loop below adds nothing
        // for it.
        const QRegularExpressionMatch match = tag.match(line);
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            if (!match.captured(i).isEmpty())
                options.append(match.captured(i));
    }
    options.sort();
    return options;
}

// A section of a rendered manual page, from its heading to the next.
QString manSection(const QString &page, const QString &heading)
{
    // The heading is put into the pattern as it is, and with MultilineOption it must fill a whole
    // line, so "SYNOPSIS" inside running text is not taken.
    const qsizetype from = page.indexOf(QRegularExpression(QStringLiteral("^%1$").arg(heading), QRegularExpression::MultilineOption));
    if (from < 0)
        return {};
    // The next heading is any line made only of capitals and spaces. The search starts past the
    // heading's own text, so the heading cannot be found again.
    static const QRegularExpression next(QStringLiteral("^[A-Z][A-Z ]+$"), QRegularExpression::MultilineOption);
    const qsizetype to = page.indexOf(next, from + heading.size());
    // The section runs from the end of the heading to the start of the next heading, or to the end
    // of the page when none follows. It keeps the newline after the heading, which the "^"
    // patterns in manPages rely on.
    return page.mid(from + heading.size(), to < 0 ? -1 : to - from - heading.size());
}

} // namespace

class TestInstallTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsThePrograms();
    void programsTellTheirVersion_data();
    void programsTellTheirVersion();
    void programsCarryTheirEnglish_data();
    void programsCarryTheirEnglish();
    void desktopEntry();
    void iconIsSvg();
    void manPages_data();
    void manPages();
    void debianPackage();

private:
    // Turns a path below the prefix, such as "bin/qv27", into its path in the scratch tree.
    QString installed(const QString &path) const { return m_prefix.filePath(path); }

    // The directory lives as long as the test object, so the tree installed in initTestCase is
    // there for every later slot.
    QTemporaryDir m_scratch;
    QDir m_prefix;
};

void TestInstallTree::initTestCase()
{
    QVERIFY(m_scratch.isValid());
    // The prefix ends in "usr" so paths below it have the same shape as the ./usr/ entries that
    // debianPackage compares with the same list.
    m_prefix = QDir(m_scratch.filePath(QStringLiteral("usr")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // cmake --install puts DESTDIR in front of the prefix, so an inherited DESTDIR would install
    // outside m_prefix.
    environment.remove(QStringLiteral("DESTDIR"));
    // Both macros must expand to string literals, since QStringLiteral takes only a literal.
    const ProgramRun install = runProgram(QStringLiteral(QV27_CMAKE_COMMAND),
                                          {QStringLiteral("--install"), QStringLiteral(QV27_BUILD_DIR),
                                           QStringLiteral("--prefix"), m_prefix.path()},
                                          environment);
    QVERIFY2(install.ended && install.exitCode == 0, said(install));
}

void TestInstallTree::installsThePrograms()
{
    // Exactly these: no test, benchmark or library of the build comes along.
    QStringList files;
    // QDir::Files lists no directories, and QDir::Hidden makes sure a stray dotfile would show up
    // and fail the comparison.
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(m_prefix.relativeFilePath(it.next()));
    // installedFiles is written in the order this sort gives: "bin/qv27-sim" comes before
    // "bin/qv27ctl" because '-' sorts before 'c'.
    files.sort();
    QCOMPARE(files, installedFiles);
    for (const QString &program : {QStringLiteral("qv27"), QStringLiteral("qv27ctl"), QStringLiteral("qv27-sim")})
        QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + program)).isExecutable(), qPrintable(program));
}

void TestInstallTree::programsTellTheirVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");

    for (const char *program : {"qv27", "qv27ctl", "qv27-sim"}) {
        QTest::addRow("%s --version", program) << QString::fromLatin1(program) << QStringLiteral("--version");
        QTest::addRow("%s -v", program) << QString::fromLatin1(program) << QStringLiteral("-v");
    }
}

void TestInstallTree::programsTellTheirVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    // The output must be exactly "<program> <version>" and a newline on standard output; any other
    // line fails the comparison.
    const ProgramRun version = runProgram(installed(QStringLiteral("bin/") + program), {option}, withoutDisplay());
    QVERIFY2(version.ended && version.exitCode == 0, said(version));
    QCOMPARE(version.out, QStringLiteral("%1 %2\n").arg(program, QStringLiteral(QV27_VERSION)));
}

void TestInstallTree::programsCarryTheirEnglish_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("han");

    for (const char *program : {"qv27", "qv27ctl", "qv27-sim"}) {
        QTest::addRow("%s --lang en", program) << QString::fromLatin1(program) << QStringLiteral("en") << false;
        QTest::addRow("%s --lang zh", program) << QString::fromLatin1(program) << QStringLiteral("zh") << true;
    }
}

void TestInstallTree::programsCarryTheirEnglish()
{
    // The translation is inside each program: no file of it is installed.
    QFETCH(QString, program);
    QFETCH(QString, language);
    QFETCH(bool, han);
    // --lang comes before --help, so the help is already printed in the chosen language.
    const ProgramRun help = runProgram(installed(QStringLiteral("bin/") + program),
                                       {QStringLiteral("--lang"), language, QStringLiteral("--help")},
                                       withoutDisplay());
    QVERIFY2(help.ended && help.exitCode == 0, said(help));
    // \p{Han} matches any Han character: the English help must have none, and the Chinese help
    // must have at least one.
    QCOMPARE(help.out.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), han);
}

void TestInstallTree::desktopEntry()
{
    const QString path = installed(QStringLiteral("share/applications/qv27.desktop"));
    // Hints count too: a clean entry gives no output at all.
    const ProgramRun validate = runProgram(QStringLiteral("desktop-file-validate"), {path});
    // Both streams must be empty as well as the exit code zero.
    QVERIFY2(validate.ended && validate.exitCode == 0 && validate.out.isEmpty() && validate.err.isEmpty(),
             said(validate));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> keys;
    // Lines without '=', such as the "[Desktop Entry]" group line, are skipped. QMap::insert
    // replaces, so a key that appears twice keeps its last value.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A position above zero also drops lines that start with '=', which have no key.
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    // The menu starts the program from the PATH, where it was installed.
    const QString exec = keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    // Only the first word of Exec is kept, so "qv27 %U" gives qv27. It must be a bare name,
    // because an absolute path joined to "bin/" would not exist.
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable(), qPrintable(exec));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    const QString icon = keys.value(QStringLiteral("Icon"));
    // Icon must be a theme name without an extension, because ".svg" is added here.
    QVERIFY2(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))),
             qPrintable(icon));
    // The menu speaks the desktop's language, English or Chinese.
    for (const char *key : {"Name", "Comment"}) {
        const QString english = keys.value(QString::fromLatin1(key));
        const QString chinese = keys.value(QStringLiteral("%1[zh_CN]").arg(QLatin1String(key)));
        // An empty or copied translation fails; the key name is the failure message.
        QVERIFY2(!english.isEmpty() && !chinese.isEmpty() && english != chinese, key);
    }
}

void TestInstallTree::iconIsSvg()
{
    QFile file(installed(QStringLiteral("share/icons/hicolor/scalable/apps/qv27.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    // This moves to the root element; a file that is not XML fails here with the reader's error.
    QVERIFY2(svg.readNextStartElement(), qPrintable(svg.errorString()));
    QCOMPARE(svg.name(), QStringLiteral("svg"));
    QCOMPARE(svg.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    // Scalable: the theme draws it at any size from its view box.
    const QStringList viewBox = svg.attributes().value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
    // The view box is split on single spaces, for example "0 0 64 64". Width and height are
    // compared as text, so the drawing must be square and written the same way.
    QCOMPARE(viewBox.size(), 4);
    QCOMPARE(viewBox[2], viewBox[3]);
    // Reading to the end catches well-formedness errors after the root tag.
    while (!svg.atEnd())
        svg.readNext();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
}

void TestInstallTree::manPages_data()
{
    QTest::addColumn<QString>("program");

    for (const char *program : {"qv27", "qv27ctl", "qv27-sim"})
        QTest::newRow(program) << QString::fromLatin1(program);
}

void TestInstallTree::manPages()
{
    QFETCH(QString, program);
    const QString page = installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program));

    // The check Debian's lintian makes: groff's warnings on standard error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width of 80 makes the wrapping and indents of the rendered text the same whatever
    // terminal runs the test.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    // Only standard error matters for this run; its output is discarded.
    const ProgramRun warnings = runProgram(QStringLiteral("man"),
                                           {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                            QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"), page},
                                           environment);
    QVERIFY2(warnings.ended && warnings.exitCode == 0 && warnings.err.isEmpty(), qPrintable(warnings.err));

    // Rendering without --warnings gives the plain text that the option, section and version
    // checks parse.
    const ProgramRun text = runProgram(QStringLiteral("man"),
                                       {QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"), page},
                                       environment);
    QVERIFY2(text.ended && text.exitCode == 0, said(text));
    QVERIFY2(text.out.contains(QStringLiteral("qv27 %1").arg(QStringLiteral(QV27_VERSION))), qPrintable(text.out));

    // Every option the program's --help lists, and no other, is described.
    const ProgramRun help =
        runProgram(installed(QStringLiteral("bin/") + program), {QStringLiteral("--help")}, withoutDisplay());
    QVERIFY2(help.ended && help.exitCode == 0, said(help));
    // helpOptions and manOptions are both sorted, so the comparison is of the two sets.
    const QStringList listed = helpOptions(help.out);
    QVERIFY2(listed.contains(QStringLiteral("--version")), qPrintable(help.out));
    QCOMPARE(manOptions(text.out), listed);

    // What apropos and whatis index: lexgrog finds the NAME line.
    const ProgramRun name = runProgram(QStringLiteral("lexgrog"), {page});
    // lexgrog prints the file name, then the NAME line in quotes, as in: "qv27ctl - ...".
    QVERIFY2(name.ended && name.exitCode == 0 && name.out.contains(QStringLiteral(": \"%1 - ").arg(program)), said(name));

    // Every command the help lists has its line in SYNOPSIS and an entry of
    // its own in COMMANDS.
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z]+)(?= |$)"), QRegularExpression::MultilineOption);
    QStringList commands;
    // Lines such as "  scan" or "  get <key>" match, and option lines do not, because a dash is
    // not in a-z. The placeholder word "command" and repeats are dropped.
    for (const QRegularExpressionMatch &match : commandLine.globalMatch(help.out))
        if (match.captured(1) != QLatin1String("command") && !commands.contains(match.captured(1)))
            commands.append(match.captured(1));
    // Only qv27ctl has commands; the other two programs stop here.
    if (program != QLatin1String("qv27ctl"))
        return;
    // A floor of twelve keeps the loop below from passing with nothing in it if the help's layout
    // stops matching commandLine.
    QVERIFY2(commands.size() >= 12, qPrintable(help.out));
    const QString synopsis = manSection(text.out, QStringLiteral("SYNOPSIS"));
    const QString entries = manSection(text.out, QStringLiteral("COMMANDS"));
    for (const QString &command : std::as_const(commands)) {
        // Each command needs a synopsis line of the form "qv27ctl <command>", ending at a word
        // boundary so that one command name cannot stand in for a longer one.
        QVERIFY2(synopsis.contains(QRegularExpression(QStringLiteral("^ +%1 %2\\b").arg(program, command),
                                                      QRegularExpression::MultilineOption)),
                 qPrintable(command + QLatin1Char('\n') + synopsis));
        // Seven spaces is the tag column of the rendered page, as in manOptions.
        QVERIFY2(entries.contains(QRegularExpression(QStringLiteral("^ {7}%1\\b").arg(command), QRegularExpression::MultilineOption)),
                 qPrintable(command + QLatin1Char('\n') + entries));
    }
    // A synopsis line is one command: none runs into the next.
    for (const QString &line : synopsis.split(QLatin1Char('\n')))
        QVERIFY2(line.count(program + QLatin1Char(' ')) <= 1, qPrintable(line));
}

void TestInstallTree::debianPackage()
{
    // The package goes into the scratch directory, so it is removed along with the install tree.
    const QString out = m_scratch.filePath(QStringLiteral("deb"));
    const ProgramRun cpack =
        runProgram(QStringLiteral(QV27_CPACK_COMMAND),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out, QStringLiteral("--config"),
                    QStringLiteral(QV27_BUILD_DIR "/CPackConfig.cmake")});
    QVERIFY2(cpack.ended && cpack.exitCode == 0, said(cpack));
    const ProgramRun arch = runProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QVERIFY2(arch.ended && arch.exitCode == 0, said(arch));
    // The package must be named qv27_<version>_<architecture>.deb; trimmed() drops the newline
    // that dpkg prints after the architecture.
    const QString deb = QStringLiteral("%1/qv27_%2_%3.deb").arg(out, QStringLiteral(QV27_VERSION), arch.out.trimmed());
    QVERIFY2(QFileInfo::exists(deb), qPrintable(cpack.out));

    const ProgramRun fields =
        runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version"),
                                                QStringLiteral("Section"), QStringLiteral("Depends")});
    QVERIFY2(fields.ended && fields.exitCode == 0, said(fields));
    // The check relies on dpkg-deb printing the three fields in the order they were asked for.
    QVERIFY2(fields.out.startsWith(QStringLiteral("Version: %1\nSection: electronics\nDepends: ")
                                       .arg(QStringLiteral(QV27_VERSION))),
             qPrintable(fields.out));
    // Found by dpkg-shlibdeps from what the programs link.
    for (const char *library : {"libqt6widgets6", "libqt6serialport6", "libqt6network6"})
        QVERIFY2(fields.out.contains(QLatin1String(library)), qPrintable(fields.out));

    // The same files as the install tree, under /usr.
    const ProgramRun contents = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    QVERIFY2(contents.ended && contents.exitCode == 0, said(contents));
    QStringList files;
    // In the listing, regular files begin with '-'. section() keeps everything after " ./usr/", so
    // the entry for ./usr/bin/qv27 gives "bin/qv27", ready to compare with installedFiles.
    for (const QString &line : contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1Char('-')))
            files.append(line.section(QStringLiteral(" ./usr/"), 1));
    files.sort();
    QCOMPARE(files, installedFiles);
}

QTEST_GUILESS_MAIN(TestInstallTree)
#include "tst_installtree.moc"
