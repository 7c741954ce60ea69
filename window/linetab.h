#pragma once

#include "controllerfinder.h"
#include "linestatistics.h"

#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;
class ResponseChart;
class Transaction;
class Transport;
struct ExchangeResult;

// The fifth tab, "线路": finding the controllers on the port in the port box
// when nobody knows their rate or station, using one, and the line's
// statistics, counted by the transaction, with the last response times as a
// chart. Finding is a run like the fourth tab's: while it goes, nothing else
// is sent.
class LineTab : public QObject
{
    Q_OBJECT

public:
    LineTab(QWidget &form, Transaction &transaction, Transport &port, QObject *parent = nullptr);
    ~LineTab() override;

    // Opens the window's port at this rate (or reopens it); false and why not.
    void setBaudSwitch(std::function<bool(qint32 baud, QString *error)> switchBaud)
    {
        m_switchBaud = std::move(switchBaud);
    }
    bool running() const { return m_finder && m_finder->running(); }
    // The controllers the last search found, in the order found.
    QList<FoundController> foundControllers() const { return m_found; }
    // Another run has the line: nothing is started here meanwhile.
    void setLineTaken(bool taken);
    void abandon();

signals:
    void runningChanged(bool running);
    void message(const QString &text);

private:
    void find();
    void cancel();
    void use();
    void found(const FoundController &controller);
    void findFinished();
    void exchanged(const ExchangeResult &result);
    void showStatistics();
    void resetStatistics();
    void enableButtons();

    Transaction &m_transaction;
    Transport &m_port;
    std::function<bool(qint32, QString *)> m_switchBaud;
    std::unique_ptr<ControllerFinder> m_finder;
    QList<FoundController> m_found;
    bool m_lineTaken = false;
    // The line's counts before a search: its probes, asking stations that
    // are not there, are no fault of the line and are counted apart.
    LineStatistics m_beforeFind;
    quint64 m_probes = 0;

    QPushButton *m_findButton = nullptr;
    QPushButton *m_useButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QTableWidget *m_list = nullptr;
    QLabel *m_statistics = nullptr;
    QLabel *m_status = nullptr;
    ResponseChart *m_chart = nullptr;
    QLineEdit *m_station = nullptr;
    QComboBox *m_portList = nullptr;
};
