#pragma once

#include "buslistener.h"
#include "heardmodel.h"

#include <QList>
#include <QObject>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// 监听 on the fifth tab: listens on the port in the port box at the baud
// box's rate, read-only, and shows each exchange another master has with
// the controllers, newest at the bottom. While it listens the window's port
// is closed and every request button waits: nothing can be sent.
class ListenPanel : public QObject
{
    Q_OBJECT

public:
    ListenPanel(QWidget &form, QObject *parent = nullptr);
    ~ListenPanel() override;

    // Closes the window's own port, which a listener must not share.
    void setPortCloser(std::function<void()> closePort) { m_closePort = std::move(closePort); }
    bool listening() const { return m_listener.isOpen(); }
    void setLineTaken(bool taken);
    void stop();

signals:
    void listeningChanged(bool listening);
    void message(const QString &text);

private:
    void listen();
    void applyFilter();
    void savePcap();
    void clear();
    void enableButtons();

    BusListener m_listener;
    HeardModel m_model;
    struct Frame
    {
        QByteArray bytes;
        qint64 wallUsecs;
    };
    QList<Frame> m_frames; // for the pcap
    std::function<void()> m_closePort;
    std::function<QString(const QString &)> m_chooseFile; // where 保存… asks for the pcap file; empty: not saved
    bool m_lineTaken = false;

    QComboBox *m_portList = nullptr;
    QComboBox *m_baudList = nullptr;
    QPushButton *m_listenButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QLineEdit *m_station = nullptr;
    QCheckBox *m_writesOnly = nullptr;
    QTableView *m_view = nullptr;
};
