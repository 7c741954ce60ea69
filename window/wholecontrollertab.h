#pragma once

#include "backup.h"
#include "filechooser.h"
#include "linestop.h"
#include "linetiming.h"
#include "messagebox.h"
#include "reportheading.h"
#include "restorejob.h"
#include "settingsheet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RegisterReader;
class SettingGridModel;
class SettingView;
class Transaction;
class Transport;
struct ExchangeResult;

// The fourth tab, "全部参数": every setting of the controller at the station
// in localAddr, read, written, saved, loaded and compared by the
// whole-controller engine on the window's own transaction. One run at a time;
// while it goes the tables take no input, and Cancel ends it once the request
// in flight is done. The table then shows what was read or written: cells the
// run did not reach keep what they showed.
class WholeControllerTab : public QObject
{
    Q_OBJECT

public:
    // Takes the tab's controls from among the form's widgets.
    WholeControllerTab(QWidget &form, Transaction &transaction, Transport &port, QObject *parent = nullptr);
    ~WholeControllerTab() override;

    void setQuestionSink(QuestionSink sink) { m_ask = std::move(sink); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setReportHeadingSink(ReportHeadingSink sink) { m_askHeading = std::move(sink); }
    // The last report's heading, offered for the next.
    ReportHeading reportHeading() const { return m_heading; }
    void setReportHeading(const ReportHeading &heading) { m_heading = heading; }
    // Reopens the window's port at the baud rate the controller has just taken.
    void setBaudSwitch(std::function<bool(qint32 baud, QString *error)> switchBaud)
    {
        m_switchBaud = std::move(switchBaud);
    }

    bool running() const { return m_run != Run::None; }
    // Where files are saved and loaded from first.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    // A message of the port connection during a run (the port lost, or not
    // reopened at a new baud rate): told once, with the run's own.
    void holdPortMessage(const QString &text);
    // The window is closing: the run ends with nothing said.
    void abandon();
    // Settings edited on the tab and not yet written to the controller.
    int unwrittenCount() const { return editedCount(); }
    bool writing() const { return m_run == Run::Write; }
    // The window is to close once the write ends: a write going on stops
    // after the request on the line, and when it ends the tab says in one
    // message what was written and what was not. False when no write goes.
    bool finishWriteForClose();
    // Starts 写入更改 for a window that is to close once it is done; false
    // when it does not start (the port closed, or the operator says no).
    bool writeForClose();

signals:
    void runningChanged(bool running);
    void message(const QString &text);
    // A run has ended and everything about it has been said.
    void ended();
    // What the tab's status line says, for the monitor, which has room for
    // all of it.
    void outcome(const QString &text);

private:
    enum class Run : quint8 { None, ReadAll, Write, Compare };

    // Where the table's values come from.
    struct TableSource
    {
        enum Kind : quint8 { Nothing, Read, File };
        Kind kind = Nothing;
        int station = 1;      // the controller's address; after a read at 0, its register 1
        quint8 via = 0;       // the station byte a read was sent to
        QDateTime at;         // when it was read; a file's own time when loaded
        QString file;         // the file's name, when loaded
        bool complete = false;
    };

    void readAll();
    void writeChanges();
    void compareWithController();
    void compareWithFile();
    void save();
    void load();
    // Asks for a backup file and reads it; says why when it cannot. `path`
    // gets the file chosen.
    std::optional<Backup> readChosenBackup(FileChoice choice, QString &path);
    // A CSV sheet, laid over the table when the table holds a whole controller.
    std::optional<Backup> readChosenSheet(const QString &path);
    void cancel();
    // A request sent from another tab: what the controller now holds shows
    // in the table, and what it may or may not hold is marked stale.
    void noteExchange(const ExchangeResult &result);
    bool reachesTable(quint8 station, bool write) const;

    // The port is open and localAddr names a station; says why not.
    bool lineReady();
    void begin(Run run, const QString &progressFormat);
    void showProgress(const QString &format, int done, int total);
    void readFinished();
    void jobFinished();
    void end(const QString &status, QStringList problems = {});
    void showStatus(const QString &text);

    QList<SettingAt> tableSettings() const;
    int editedCount() const;
    QString stopSentence(LineStop stop, quint16 reg, const QString &doing, int tries = 0) const;
    QStringList readProblems() const;
    QStringList writeProblems() const;
    QStringList writtenLines() const;
    QStringList unwrittenLines() const;
    QString backupProblem(const Backup &backup) const;
    QString suggestedPath() const;
    void showSource();
    // Asks before writing where the table did not come from, or to every
    // controller at once; false when the operator says no.
    bool confirmWriteStation();

    Transaction &m_transaction;
    Transport &m_port;
    SettingSheet m_sheet;
    SettingGridModel *m_deviceModel = nullptr;
    SettingGridModel *m_channelModel = nullptr;

    QuestionSink m_ask;
    FileChooser m_chooseFile;
    ReportHeadingSink m_askHeading;
    ReportHeading m_heading;
    std::function<bool(qint32, QString *)> m_switchBaud;

    QList<QPushButton *> m_runButtons; // 全部读取 to 比较: idle while a run goes
    QPushButton *m_cancelButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_source = nullptr;
    QLineEdit *m_station = nullptr;

    Run m_run = Run::None;
    quint8 m_runStation = 0;
    qint32 m_runBaud = 0;
    LineTiming m_timing;
    std::unique_ptr<RegisterReader> m_reader;
    std::unique_ptr<RestoreJob> m_job;
    QString m_portMessage;
    bool m_cancelled = false;
    bool m_quiet = false;
    bool m_closing = false; // the window closes once this write has ended

    TableSource m_tableSource;
    // The station byte the controller's values in the table were read from.
    std::optional<quint8> m_controllerVia;
    QString m_folder; // where the last file was saved or loaded
};
