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

    // Lays the controls after 停止 out one after another, each caption as
    // wide as its language needs ("Station" is three times "站").
    static void fitRow(QWidget &form);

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
    void save();
    bool writePcap(const QString &path, QString *error) const;
    void showStatus(const QString &text);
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
    // Where 保存… asks for the file: its path, with the suffix of the kind
    // chosen; empty when not saved.
    std::function<QString(const QString &suggested)> m_chooseFile;
    QString m_folder;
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
    QLabel *m_status = nullptr;
};
