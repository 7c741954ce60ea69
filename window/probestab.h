#pragma once

#include "linetiming.h"
#include "probebinder.h"

#include <QMap>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;
class RegisterReader;
class Transaction;
class Transport;

// The sixth tab, "探头": the ID table's 51 slots with each probe's family
// and problem, the probe on the sensor bus now (read while the tab is
// shown), and binding probes to channels as a guided step, one channel at
// a time. Reading the table and binding are runs like the fourth tab's:
// while one goes, nothing else is sent.
class ProbesTab : public QObject
{
    Q_OBJECT

public:
    ProbesTab(QWidget &form, Transaction &transaction, Transport &port, QObject *parent = nullptr);
    ~ProbesTab() override;

    bool running() const;
    // Another run has the line: nothing is started here meanwhile.
    void setLineTaken(bool taken);
    // The window is closing: the run ends with nothing said.
    void abandon();
    // Reads the probe on the bus from now on while the tab is shown, the
    // port open and the line free; stops reading otherwise.
    void watchBus();

    static constexpr int watchMs = 1000;

signals:
    void runningChanged(bool running);
    void message(const QString &text);

private:
    void readTable();
    void tableRead();
    void bind();
    void waiting(int channel, const std::optional<ProbeId> &old);
    void occupied(int channel, const ProbeId &old);
    void heard(const ProbeBinder::Reading &reading);
    void bound(const ProbeBinder::Binding &binding);
    void bindingFinished();

    void busRead();
    void showBusProbe(const ProbeId &id);
    void showTable();
    void enableButtons();
    // The port is open and localAddr names a station; says why not.
    bool lineReady();
    void setRunning(bool running);

    Transaction &m_transaction;
    Transport &m_port;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_page = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_onBus = nullptr;
    QLabel *m_prompt = nullptr;
    QLabel *m_heard = nullptr;
    QLabel *m_status = nullptr;
    QLineEdit *m_channels = nullptr;
    QLineEdit *m_station = nullptr;
    QPushButton *m_readButton = nullptr;
    QPushButton *m_bindButton = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_stopButton = nullptr;

    quint8 m_runStation = 0;
    LineTiming m_timing;
    std::unique_ptr<RegisterReader> m_reader;  // the table
    std::unique_ptr<RegisterReader> m_watcher; // the bus, while the tab is shown
    std::unique_ptr<ProbeBinder> m_binder;
    QTimer m_watch;
    bool m_lineTaken = false;
    bool m_quiet = false;
    // The ID table's registers as last read or bound.
    QMap<quint16, quint16> m_values;
    QList<int> m_boundNow; // channels bound by this binding
};
