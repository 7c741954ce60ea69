#pragma once

#include "backup.h"
#include "filechooser.h"
#include "linestop.h"
#include "linetiming.h"
#include "messagebox.h"
#include "restorejob.h"
#include "settingsheet.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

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
    // Reopens the window's port at the baud rate the controller has just taken.
    void setBaudSwitch(std::function<bool(qint32 baud, QString *error)> switchBaud)
    {
        m_switchBaud = std::move(switchBaud);
    }

    bool running() const { return m_run != Run::None; }
    // A message of the port connection during a run (the port lost, or not
    // reopened at a new baud rate): told once, with the run's own.
    void holdPortMessage(const QString &text);
    // The window is closing: the run ends with nothing said.
    void abandon();

signals:
    void runningChanged(bool running);
    void message(const QString &text);

private:
    enum class Run : quint8 { None, ReadAll, Write, Compare };

    // Where the table's values come from.
    struct TableSource
    {
        enum Kind : quint8 { Nothing, Read, File };
        Kind kind = Nothing;
        int station = 1;      // the controller's address; after a read at 0, its register 1
        quint8 via = 0;       // the station byte a read was sent to
        QTime at;             // when it was read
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

    TableSource m_tableSource;
    // The station byte the controller's values in the table were read from.
    std::optional<quint8> m_controllerVia;
    QString m_folder; // where the last file was saved or loaded
};
