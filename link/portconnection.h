#pragma once

#include <QObject>
#include <QString>

class Transaction;
class Transport;

// Which port controls the operator may use: the port list and "打开" while
// the port is closed, "关闭" while it is open. The baud list stays enabled.
struct PortControls
{
    bool portListEnabled = true;
    bool openEnabled = true;
    bool closeEnabled = false;
    bool operator==(const PortControls &) const = default;
};

// Opens and closes the port from the operator's choices, reports failures as
// the message boxes' texts, and switches the monitor log on.
class PortConnection : public QObject
{
    Q_OBJECT

public:
    PortConnection(Transport &port, Transaction &transaction, QObject *parent = nullptr);

    // The Click of "打开" with the texts of the port list and the baud list.
    bool open(const QString &portText, const QString &baudText);
    // The Click of "关闭".
    bool close();
    void RefreshPortControls();
    PortControls controls() const;

signals:
    void controlsChanged(const PortControls &controls);
    // Text for a message box with one OK button.
    void message(const QString &text);

private:
    void handleLost(const QString &description);

    Transport &m_port;
    Transaction &m_transaction;
    QString m_portText;
};
