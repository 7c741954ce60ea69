#include "mainwindow.h"

#include "busdesignpanel.h"

#include "catalogue.h"
#include "channelcount.h"
#include "dropdownlist.h"
#include "exchangelog.h"
#include "fonts.h"
#include "formlayout.h"
#include "growingtab.h"
#include "linetab.h"
#include "listenpanel.h"
#include "networkaddress.h"
#include "probestab.h"
#include "wholecontrollertab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_messageSink([this](const QString &text) { showMessageBox(this, text); }),
      m_fields(*this, [this](const QString &text) { showMessage(text); })
{
    installFontFallbacks();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle());
    setFont(songFont(12));
    buildForm1(this);
    // The design's size, but for the fourth tab's table (see GrowingTab).
    m_growth = std::make_unique<GrowingTab>(*this, *control<QTabWidget>("SSTab1"), wholeControllerTabIndex,
                                            QSize(9825 / twipsPerPixel, 7050 / twipsPerPixel));
    m_growth->grow(control<QWidget>("channelView"), control<QWidget>("txtMonitor"));

    m_portList = control<QComboBox>("ComboPort");
    m_baudList = control<DropDownList>("ComBPS");
    m_openButton = control<QPushButton>("cmdOpenPort");
    m_closeButton = control<QPushButton>("cmdClosePort");
    m_channelCount = control<QLineEdit>("TCnx");
    m_monitor = control<QPlainTextEdit>("txtMonitor");

    m_catalogue = std::make_unique<Catalogue>(m_transaction, m_fields);
    m_wholeController = std::make_unique<WholeControllerTab>(*this, m_transaction, m_port);
    m_wholeController->setBaudSwitch([this](qint32 baud, QString *error) { return switchBaud(baud, error); });
    m_lineTab = std::make_unique<LineTab>(*this, m_transaction, m_port);
    m_lineTab->setBaudSwitch([this](qint32 baud, QString *error) { return switchBaud(baud, error); });
    m_busDesign = std::make_unique<BusDesignPanel>(*this, m_transaction, m_port, [this] { return m_lineTab->foundControllers(); });
    m_busDesign->setBaudSwitch([this](qint32 baud, QString *error) { return switchBaud(baud, error); });
    m_listen = std::make_unique<ListenPanel>(*this);
    m_listen->setPortCloser([this] { closePort(); });
    m_probes = std::make_unique<ProbesTab>(*this, m_transaction, m_port);

    connect(m_openButton, &QPushButton::clicked, this, &Form1::openPort);
    connect(m_closeButton, &QPushButton::clicked, this, &Form1::closePort);
    connect(&m_connection, &PortConnection::controlsChanged, this, &Form1::showPortControls);
    connect(&m_connection, &PortConnection::message, this, &Form1::showPortMessage);
    connect(m_wholeController.get(), &WholeControllerTab::message, this, &Form1::showMessage);
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, this, &Form1::lockForRun);
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, m_lineTab.get(), &LineTab::setLineTaken);
    connect(m_lineTab.get(), &LineTab::message, this, &Form1::showMessage);
    connect(m_lineTab.get(), &LineTab::runningChanged, this, [this](bool running) {
        // The fourth tab waits while the line is searched.
        control<QWidget>("SSTab1Tab3")->setEnabled(!running);
        m_listen->setLineTaken(running);
        lockForRun(running);
    });
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, m_listen.get(), &ListenPanel::setLineTaken);
    connect(m_busDesign.get(), &BusDesignPanel::message, this, &Form1::showMessage);
    connect(m_busDesign.get(), &BusDesignPanel::runningChanged, this, [this](bool running) {
        // A design run has the line, as a search has.
        control<QWidget>("SSTab1Tab3")->setEnabled(!running);
        m_lineTab->setLineTaken(running);
        m_listen->setLineTaken(running);
        lockForRun(running);
    });
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, m_busDesign.get(), &BusDesignPanel::setLineTaken);
    connect(m_lineTab.get(), &LineTab::runningChanged, m_busDesign.get(), &BusDesignPanel::setLineTaken);
    connect(m_listen.get(), &ListenPanel::message, this, &Form1::showMessage);
    connect(m_listen.get(), &ListenPanel::listeningChanged, this, [this](bool listening) {
        // Listening sends nothing: every request and run waits.
        control<QWidget>("SSTab1Tab3")->setEnabled(!listening);
        m_lineTab->setLineTaken(listening);
        m_busDesign->setLineTaken(listening);
        lockForRun(listening);
    });
    // The probes tab's runs and the others' exclude each other.
    connect(m_probes.get(), &ProbesTab::message, this, &Form1::showMessage);
    connect(m_probes.get(), &ProbesTab::runningChanged, this, [this](bool running) {
        control<QWidget>("SSTab1Tab3")->setEnabled(!running);
        m_lineTab->setLineTaken(running);
        m_listen->setLineTaken(running);
        m_busDesign->setLineTaken(running);
        lockForRun(running);
    });
    connect(m_busDesign.get(), &BusDesignPanel::runningChanged, m_probes.get(), &ProbesTab::setLineTaken);
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, m_probes.get(), &ProbesTab::setLineTaken);
    connect(m_lineTab.get(), &LineTab::runningChanged, m_probes.get(), &ProbesTab::setLineTaken);
    connect(m_listen.get(), &ListenPanel::listeningChanged, m_probes.get(), &ProbesTab::setLineTaken);
    connect(&m_connection, &PortConnection::controlsChanged, m_probes.get(), &ProbesTab::watchBus);
    connect(&m_transaction, &Transaction::monitorTextChanged, this, &Form1::showMonitor);
    connect(m_channelCount, &QLineEdit::textChanged, this, &Form1::keepChannelCountInRange);
    connect(m_portList, &QComboBox::editTextChanged, this, &Form1::explainBaudFor);
    const QStringList buttons = Catalogue::buttons();
    for (const QString &name : buttons) {
        auto *button = findChild<QPushButton *>(name);
        Q_ASSERT(button);
        if (button) {
            connect(button, &QPushButton::clicked, this, [this, name] { m_catalogue->press(name); });
            m_requestButtons.append(button);
        }
    }

    m_connection.RefreshPortControls();
    control<QLineEdit>("localAddr")->setToolTip(tr("指定设备站地址操作\r\n(0 为广播地址) "));
    m_portList->setFocus();

    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1() = default;

void Form1::closeEvent(QCloseEvent *event)
{
    m_wholeController->abandon();
    m_lineTab->abandon();
    m_busDesign->abandon();
    m_probes->abandon();
    m_listen->stop();
    m_transaction.abandon();
    QWidget::closeEvent(event);
}

template <typename T> T *Form1::control(const char *name) const
{
    T *widget = findChild<T *>(QString::fromUtf8(name));
    Q_ASSERT(widget);
    return widget;
}

void Form1::setPortText(const QString &text)
{
    m_portList->setEditText(text);
}

void Form1::setMessageSink(MessageSink sink)
{
    m_messageSink = std::move(sink);
}

void Form1::setQuestionSink(QuestionSink sink)
{
    m_wholeController->setQuestionSink(sink);
    m_busDesign->setQuestionSink(std::move(sink));
}

void Form1::setFileChooser(FileChooser chooser)
{
    m_wholeController->setFileChooser(chooser);
    m_busDesign->setFileChooser(std::move(chooser));
}

void Form1::setExchangeLog(ExchangeLog *log)
{
    m_log = log;
    log->attach(m_transaction);
    connect(log, &ExchangeLog::unavailable, this, &Form1::showMessage);
}

void Form1::openPort()
{
    if (m_connection.open(m_portList->currentText(), m_baudList->currentText()) && m_log)
        m_log->setPortText(m_portList->currentText().trimmed());
}

void Form1::closePort()
{
    m_connection.close();
}

void Form1::showPortControls(const PortControls &controls)
{
    const bool running = (m_wholeController && m_wholeController->running()) || (m_lineTab && m_lineTab->running())
                         || (m_listen && m_listen->listening()) || (m_busDesign && m_busDesign->running())
                         || (m_probes && m_probes->running());
    m_portList->setEnabled(controls.portListEnabled);
    m_openButton->setEnabled(controls.openEnabled && !running);
    m_closeButton->setEnabled(controls.closeEnabled && !running);
}

void Form1::showPortMessage(const QString &text)
{
    if (m_lineTab->running())
        return; // the search reopens the port at each rate; it says what came of it
    if (m_wholeController->running())
        m_wholeController->holdPortMessage(text);
    else
        showMessage(text);
}

void Form1::lockForRun(bool running)
{
    for (QPushButton *button : std::as_const(m_requestButtons))
        button->setEnabled(!running);
    showPortControls(m_connection.controls());
}

bool Form1::switchBaud(qint32 baud, QString *error)
{
    // The controller has taken the new rate: the port follows it, and the
    // baud list shows what the port now uses.
    const QString portText = m_portList->currentText();
    const QString baudText = QString::number(baud);
    m_connection.close();
    if (const int item = int(m_baudList->findText(baudText)); item >= 0)
        m_baudList->selectItem(item);
    else
        m_baudList->setEditText(baudText);
    if (m_connection.open(portText, baudText))
        return true;
    *error = m_port.errorDescription();
    return false;
}

void Form1::showMonitor(const QString &text)
{
    QString shown = text;
    m_monitor->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The newest line is the one to see: an ALL SET request alone is more
    // lines than the box shows, and its reply comes below it.
    QScrollBar *bar = m_monitor->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Form1::keepChannelCountInRange(const QString &text)
{
    // Setting the text raises this rule once more, which then leaves "50".
    if (channelCountOutOfRange(text))
        m_channelCount->setText(QStringLiteral("50"));
}

void Form1::explainBaudFor(const QString &portText)
{
    // A gateway sets the line's speed on its serial side; over the network
    // there is none to choose.
    m_baudList->setToolTip(isNetworkPortText(portText)
                               ? tr("网络连接（tcp://）不使用波特率：串口速率由网关设定")
                               : QString());
}

void Form1::showMessage(const QString &text)
{
    m_messageSink(text);
}
