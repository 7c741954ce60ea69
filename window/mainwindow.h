#pragma once

#include "filechooser.h"
#include "messagebox.h"
#include "portconnection.h"
#include "lineport.h"
#include "transaction.h"
#include "widgetfields.h"

#include <QWidget>

#include <memory>

class BusDesignPanel;
class Catalogue;
class DropDownList;
class ExchangeLog;
class GrowingTab;
class LineTab;
class ListenPanel;
class ProbesTab;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WholeControllerTab;

// The tool's one window. It holds no logic of its own beyond the channel-count
// rule: its port group drives the port connection, every request button
// presses its catalogue row, the fourth tab runs the controller engine on the
// same transaction (the buttons and the port group wait meanwhile), and the
// monitor box shows the transaction's log.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // "全部参数", the one tab on which the window may be resized.
    static constexpr int wholeControllerTabIndex = 3;

    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The port list's text, as if the operator had typed it (a device path).
    void setPortText(const QString &text);
    // Where message boxes go instead of the screen.
    void setMessageSink(MessageSink sink);
    // Where yes-or-no questions go instead of the screen.
    void setQuestionSink(QuestionSink sink);
    // Where the fourth tab asks for its backup files, and the fifth for a
    // design, instead of a file dialog.
    void setFileChooser(FileChooser chooser);
    // Puts every exchange on record in this log (the window does not own it).
    void setExchangeLog(ExchangeLog *log);

protected:
    // Requests held for the line die with the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void openPort();
    void closePort();
    void showPortControls(const PortControls &controls);
    void showPortMessage(const QString &text);
    // While the fourth tab runs, no other request and no port change
    // interleaves with it.
    void lockForRun(bool running);
    bool switchBaud(qint32 baud, QString *error);
    void showMonitor(const QString &text);
    void keepChannelCountInRange(const QString &text);
    void explainBaudFor(const QString &portText);
    void showMessage(const QString &text);

    template <typename T> T *control(const char *name) const;

    MessageSink m_messageSink;
    LinePort m_port;
    Transaction m_transaction{m_port};
    PortConnection m_connection{m_port, m_transaction};
    WidgetFields m_fields;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<WholeControllerTab> m_wholeController;
    std::unique_ptr<GrowingTab> m_growth;
    std::unique_ptr<LineTab> m_lineTab;
    std::unique_ptr<BusDesignPanel> m_busDesign;
    std::unique_ptr<ListenPanel> m_listen;
    std::unique_ptr<ProbesTab> m_probes;
    ExchangeLog *m_log = nullptr;

    QComboBox *m_portList = nullptr;
    DropDownList *m_baudList = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QList<QPushButton *> m_requestButtons;
    QLineEdit *m_channelCount = nullptr;
    QPlainTextEdit *m_monitor = nullptr;
};
