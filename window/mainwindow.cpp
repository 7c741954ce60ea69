/*
 * Form1 is the main window. It builds the designed form, makes the added tabs grow with the
 * window, and owns the port connection, the transaction and one panel for each added tab. The
 * constructor wires each panel's runningChanged or listeningChanged signal so that whichever run
 * holds the line marks the others as line-taken and greys the request buttons through lockForRun.
 * Request buttons go through press, which asks before a station-0 write when several controllers
 * have answered. remember loads the saved settings and keepInMemory stores them on close. mayClose
 * and runEnded can hold a close until a pending write ends.
 */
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
#include "requesttable.h"
#include "unansweredmarks.h"
#include "wholecontrollertab.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include <utility>

// By default, messages, questions and choices appear as dialogs on this window; the setMessageSink
// and setQuestionSink calls replace the first two. m_fields reports its problems through
// showMessage.
Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_messageSink([this](const QString &text) { showMessageBox(this, text); }),
      m_ask([this](const QString &text) { return askQuestion(this, text); }),
      m_choose([this](const QString &text, const QStringList &answers) { return askChoice(this, text, answers); }),
      m_fields(*this, [this](const QString &text) { showMessage(text); })
{
    // Fallback fonts are installed before the window font is set and the form is built.
    installFontFallbacks();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(applicationTitle());
    setFont(songFont(12));
    buildForm1(this);
    // The listen row is laid out once the form exists, so each caption takes the width its
    // language needs.
    ListenPanel::fitRow(*this);
    // The design's size, but for the added tabs (see GrowingTab).
    m_growth = std::make_unique<GrowingTab>(*this, *control<QTabWidget>("SSTab1"),
                                            QSize(9825 / twipsPerPixel, 7050 / twipsPerPixel));
    m_growth->keepAtBottom(control<QWidget>("txtMonitor"));
    growAddedTabs();

    m_portList = control<QComboBox>("ComboPort");
    m_baudList = control<DropDownList>("ComBPS");
    m_openButton = control<QPushButton>("cmdOpenPort");
    m_closeButton = control<QPushButton>("cmdClosePort");
    m_channelCount = control<QLineEdit>("TCnx");
    m_monitor = control<QPlainTextEdit>("txtMonitor");

    // Every panel shares one transaction and one port, so only one of them may use the line at a
    // time; the signal wiring below enforces that.
    m_catalogue = std::make_unique<Catalogue>(m_transaction, m_fields);
    m_unanswered = std::make_unique<UnansweredMarks>(*this);
    // Every accepted reply, whoever sent it, is passed to the unanswered marks with its kind.
    connect(&m_transaction, &Transaction::replyAccepted, m_unanswered.get(),
            [this](const QByteArray &, ReplyKind kind) { m_unanswered->filled(kind); });
    m_wholeController = std::make_unique<WholeControllerTab>(*this, m_transaction, m_port);
    // The three panels that change rate share switchBaud, so the baud box always shows the rate
    // the port uses.
    m_wholeController->setBaudSwitch([this](qint32 baud, QString *error) { return switchBaud(baud, error); });
    m_lineTab = std::make_unique<LineTab>(*this, m_transaction, m_port);
    m_lineTab->setBaudSwitch([this](qint32 baud, QString *error) { return switchBaud(baud, error); });
    // The found controllers are fetched through a lambda at the moment of use, so the bus design
    // always sees the latest search's result.
    m_busDesign = std::make_unique<BusDesignPanel>(*this, m_transaction, m_port, [this] { return m_lineTab->foundControllers(); });
    m_busDesign->setBaudSwitch([this](qint32 baud, QString *error) { return switchBaud(baud, error); });
    m_listen = std::make_unique<ListenPanel>(*this);
    // listen calls back here to close the window's own port before it opens the listener.
    m_listen->setPortCloser([this] { closePort(); });
    m_probes = std::make_unique<ProbesTab>(*this, m_transaction, m_port);

    connect(m_openButton, &QPushButton::clicked, this, &Form1::openPort);
    connect(m_closeButton, &QPushButton::clicked, this, &Form1::closePort);
    connect(&m_connection, &PortConnection::controlsChanged, this, &Form1::showPortControls);
    connect(&m_connection, &PortConnection::message, this, &Form1::showPortMessage);
    connect(m_wholeController.get(), &WholeControllerTab::message, this, &Form1::showMessage);
    // A whole-controller run locks the request buttons, then takes the line from the line tab, the
    // listener, the bus design and the probes.
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, this, &Form1::lockForRun);
    connect(m_wholeController.get(), &WholeControllerTab::ended, this, &Form1::runEnded);
    connect(m_wholeController.get(), &WholeControllerTab::outcome, this, &Form1::showOutcome);
    connect(m_wholeController.get(), &WholeControllerTab::runningChanged, m_lineTab.get(), &LineTab::setLineTaken);
    connect(m_lineTab.get(), &LineTab::message, this, &Form1::showMessage);
    // A search greys the fourth tab's page and locks the request buttons.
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
        // Listening sends nothing: every request and run waits, and says why
        // where the operator looks, beside the grey buttons.
        control<QWidget>("SSTab1Tab3")->setEnabled(!listening);
        m_lineTab->setLineTaken(listening);
        m_busDesign->setLineTaken(listening);
        lockForRun(listening);
        // The reason is set as the tooltip of every request button and of the fourth tab's page;
        // stopping sets it back to an empty string, which removes it.
        const QString why = listening ? tr("正在监听 %1（不发送）：在“线路”页按“停止”后才能发送请求")
                                            .arg(m_portList->currentText())
                                      : QString();
        for (QPushButton *button : std::as_const(m_requestButtons))
            button->setToolTip(why);
        control<QWidget>("SSTab1Tab3")->setToolTip(why);
        if (!listening && !m_ownPort.isEmpty())
            m_portList->setEditText(m_ownPort); // the tap was for listening only
        showOutcome(listening ? why : tr("已停止监听；按“打开”再与控制器通信"));
    });
    // The probes tab's runs and the others' exclude each other.
    connect(m_probes.get(), &ProbesTab::message, this, &Form1::showMessage);
    // A probes run greys the fourth tab and takes the line from the line tab, listener and bus
    // design.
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
    // The probes tab also learns of every change in the port's controls.
    connect(&m_connection, &PortConnection::controlsChanged, m_probes.get(), &ProbesTab::watchBus);
    connect(&m_transaction, &Transaction::monitorTextChanged, this, &Form1::showMonitor);
    connect(&m_transaction, &Transaction::finished, this, [this](const ExchangeResult &result) {
        // Every result is noted, runs' included, so confirmStationZero knows what has been heard
        // on the line.
        m_heard.note(result);
        // A run's reads are its own to tell: the boxes are the buttons'.
        if (!m_wholeController->running() && !m_lineTab->running() && !m_busDesign->running()
            && !m_probes->running())
            m_unanswered->finished(result);
        // The outcome line appears for every result, runs' included.
        noteOutcome(result);
    });
    connect(m_channelCount, &QLineEdit::textChanged, this, &Form1::keepChannelCountInRange);
    connect(m_portList, &QComboBox::editTextChanged, this, &Form1::explainBaudFor);
    const QStringList buttons = Catalogue::buttons();
    // The catalogue names every request button. Each one found goes through press and is kept for
    // lockForRun and for the listening tooltip; a name that is missing fails the assert in debug
    // builds and is skipped otherwise.
    for (const QString &name : buttons) {
        auto *button = findChild<QPushButton *>(name);
        Q_ASSERT(button);
        if (button) {
            connect(button, &QPushButton::clicked, this, [this, name] { press(name); });
            m_requestButtons.append(button);
        }
    }

    // Sets the port controls' initial state before the window is shown.
    m_connection.RefreshPortControls();
    control<QLineEdit>("localAddr")->setToolTip(tr("指定设备站地址操作\r\n(0 为广播地址) "));
    m_portList->setFocus();

    // Centres the window on the available area of its screen, when it has one.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1() = default;

void Form1::growAddedTabs()
{
    using Follow = GrowingTab::Follow;
    // Each follow call ties a widget on an added tab to that tab's growth, using the Follow values
    // that GrowingTab interprets.
    m_growth->follow(wholeControllerTabIndex, control<QWidget>("channelView"), GrowingTab::growBoth);
    // Under the form, the outcome of a run takes the height the window gains.
    m_growth->follow(wholeControllerTabIndex, control<QWidget>("runStatus"), Follow{0, 0, 0, 1, 0, 1});
    // 线路: the found list takes the first of the extra height until five
    // controllers show, the listener's table the rest and the width.
    const int tab = lineTabIndex;
    m_growth->setFirstHeight(tab, 60);
    m_growth->follow(tab, control<QWidget>("foundList"), Follow{0, 0.5, 0, 1, 0, 0});
    m_growth->follow(tab, control<QWidget>("lineStatistics"), Follow{0.5, 0.5, 0, 1, 0, 0});
    m_growth->follow(tab, control<QWidget>("findStatus"), Follow{0, 1, 1, 0, 0, 0});
    m_growth->follow(tab, control<QWidget>("resetStatsButton"), Follow{1, 0, 0, 0, 0, 0});
    // The whole listen row gets the same Follow values, so the spacing fitRow gave it is kept as
    // the row moves.
    for (const char *name : {"listenButton", "stopListenButton", "listenStationLabel", "listenStation",
                             "writesOnlyBox", "savePcapButton", "clearHeardButton", "checkDesignButton",
                             "applyDesignButton"})
        m_growth->follow(tab, control<QWidget>(name), Follow{0, 0, 1, 0, 0, 0});
    m_growth->follow(tab, control<QWidget>("heardView"), Follow{0, 1, 1, 0, 0, 1});
    m_growth->follow(tab, control<QWidget>("responseChart"), Follow{1, 0, 1, 0, 0, 1});
}

// The order matters. Every run is abandoned first. Stopping the listener then puts the window's
// own port text back in the port box. keepInMemory stores that text. Only then is the transaction
// itself abandoned. m_closeDecided is set by runEnded once a write asked for on closing has ended,
// and it skips the question.
void Form1::closeEvent(QCloseEvent *event)
{
    if (!m_closeDecided && !mayClose()) {
        event->ignore();
        return;
    }
    m_wholeController->abandon();
    m_lineTab->abandon();
    m_busDesign->abandon();
    m_probes->abandon();
    m_listen->stop(); // first: the port box goes back to the window's own port
    keepInMemory();
    m_transaction.abandon();
    QWidget::closeEvent(event);
}

// Finds a child widget of type T by object name. Debug builds assert that it exists; otherwise an
// unknown name gives a null pointer.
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
    // The sink is copied to m_ask and the whole-controller tab and moved only into the last
    // receiver, so all three share it.
    m_ask = sink;
    m_wholeController->setQuestionSink(sink);
    m_busDesign->setQuestionSink(std::move(sink));
}

void Form1::setReportHeadingSink(ReportHeadingSink sink)
{
    m_wholeController->setReportHeadingSink(std::move(sink));
}

void Form1::setFileChooser(FileChooser chooser)
{
    m_wholeController->setFileChooser(chooser);
    m_busDesign->setFileChooser(std::move(chooser));
}

namespace {

const QString portKey = QStringLiteral("port");
const QString baudKey = QStringLiteral("baud");
const QString stationKey = QStringLiteral("station");
const QString sizeKey = QStringLiteral("addedTabsSize");
const QString folderKey = QStringLiteral("folder");
// The "report/" prefix puts the report heading's fields in their own settings group.
const QString titleKey = QStringLiteral("report/title");
const QString siteKey = QStringLiteral("report/site");
const QString byKey = QStringLiteral("report/technician");
const QString customerKey = QStringLiteral("report/customer");
const QString projectKey = QStringLiteral("report/project");
const QString numberKey = QStringLiteral("report/number");

} // namespace

// The settings pointer is kept for keepInMemory and must stay valid until the window closes. An
// empty or absent value leaves the control as designed. A baud that is in the list is selected,
// and any other is typed in. The grown size is applied only when it is valid.
void Form1::remember(QSettings *settings)
{
    m_settings = settings;
    if (const QString port = settings->value(portKey).toString(); !port.isEmpty())
        m_portList->setEditText(port);
    if (const QString baud = settings->value(baudKey).toString(); !baud.isEmpty()) {
        if (const int item = int(m_baudList->findText(baud)); item >= 0)
            m_baudList->selectItem(item);
        else
            m_baudList->setEditText(baud);
    }
    if (const QString station = settings->value(stationKey).toString(); !station.isEmpty())
        control<QLineEdit>("localAddr")->setText(station);
    if (const QSize size = settings->value(sizeKey).toSize(); size.isValid())
        m_growth->setGrownSize(size);
    if (const QString folder = settings->value(folderKey).toString(); !folder.isEmpty())
        m_wholeController->setFolder(folder);
    m_wholeController->setReportHeading({settings->value(titleKey).toString(), settings->value(siteKey).toString(),
                                         settings->value(byKey).toString(), settings->value(customerKey).toString(),
                                         settings->value(projectKey).toString(), settings->value(numberKey).toString()});
}

// Without remember there is nothing to save to. sync writes the values at once rather than when
// the settings object is destroyed.
void Form1::keepInMemory()
{
    if (!m_settings)
        return;
    m_settings->setValue(portKey, m_portList->currentText().trimmed());
    m_settings->setValue(baudKey, m_baudList->currentText().trimmed());
    m_settings->setValue(stationKey, control<QLineEdit>("localAddr")->text().trimmed());
    m_settings->setValue(sizeKey, m_growth->grownSize());
    m_settings->setValue(folderKey, m_wholeController->folder());
    const ReportHeading heading = m_wholeController->reportHeading();
    m_settings->setValue(titleKey, heading.title);
    m_settings->setValue(siteKey, heading.site);
    m_settings->setValue(byKey, heading.by);
    m_settings->setValue(customerKey, heading.customer);
    m_settings->setValue(projectKey, heading.project);
    m_settings->setValue(numberKey, heading.number);
    m_settings->sync();
}

void Form1::setExchangeLog(ExchangeLog *log)
{
    m_log = log;
    // The log follows every exchange of the transaction; its port text is set on each successful
    // open.
    log->attach(m_transaction);
    connect(log, &ExchangeLog::unavailable, this, &Form1::showMessage);
}

// m_ownPort is recorded only when the open succeeds; the listener's lambda restores it into the
// port box when listening stops. A port baud of 0 is reported as a gateway connection.
void Form1::openPort()
{
    const QString portText = m_portList->currentText().trimmed();
    if (!m_connection.open(portText, m_baudList->currentText()))
        return;
    m_ownPort = portText;
    if (m_log)
        m_log->setPortText(portText);
    showOutcome(m_port.baudRate() == 0 ? tr("已连接网关 %1").arg(portText)
                                       : tr("串口 %1 已以 %2 波特打开").arg(portText).arg(m_port.baudRate()));
}

void Form1::closePort()
{
    // The outcome is shown only when a port that was open is now closed, so closing an already
    // closed port says nothing.
    const bool wasOpen = m_port.portOpen();
    m_connection.close();
    if (wasOpen && !m_port.portOpen())
        showOutcome(tr("串口已关闭"));
}

void Form1::press(const QString &button)
{
    if (!confirmStationZero(button))
        return;
    m_catalogue->press(button);
}

// Asks only for a write (function 6 or 16) to station "0" on an open port when several controllers
// have been heard. With stations 1 and 2 recorded, the question names them. With fewer than two
// recorded, it says instead that several controllers answered station 0 at once. A no answer is
// also shown as the outcome.
bool Form1::confirmStationZero(const QString &button)
{
    const Request *request = findRequest(button);
    const bool write = request && (request->function == 6 || request->function == 16);
    if (!write || !m_heard.several() || !m_port.portOpen()
        || control<QLineEdit>("localAddr")->text().trimmed() != QStringLiteral("0"))
        return true;
    QStringList stations;
    for (const int station : m_heard.stations())
        stations << QString::number(station);
    const QString known = stations.size() > 1
                              ? tr("本次在线路上已找到站 %1。").arg(stations.join(tr("、")))
                              : tr("本次向站 0 发出的请求曾有几个控制器同时应答。");
    const bool yes = m_ask(known + tr("站地址为 0：线路上的每个控制器都会执行此写入。\r\n\r\n是否写入？"));
    if (!yes)
        showOutcome(tr("未写入：站地址为 0，线路上有多个控制器"));
    return yes;
}

void Form1::showPortControls(const PortControls &controls)
{
    // Any panel's run, or listening, keeps open and close disabled, while the port list follows
    // only the connection. Each panel is checked for null before use.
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
    // During a whole-controller run, the port message is held by that tab instead of appearing in
    // a dialog.
    if (m_wholeController->running())
        m_wholeController->holdPortMessage(text);
    else
        showMessage(text);
}

void Form1::lockForRun(bool running)
{
    // After the buttons change, the port controls are recomputed, since they also depend on
    // whether a run is active.
    for (QPushButton *button : std::as_const(m_requestButtons))
        button->setEnabled(!running);
    showPortControls(m_connection.controls());
}

// error must not be null. The port is closed first and reopened on the same port text. A rate that
// is not in the list, such as 14400, is typed into the box, so the reopen reads it back from the
// box's text.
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
    m_monitorText = text;
    // New bytes replace any outcome shown beside the old ones.
    m_outcome.clear();
    QString shown = text;
    m_monitor->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The newest line is the one to see: an ALL SET request alone is more
    // lines than the box shows, and its reply comes below it.
    QScrollBar *bar = m_monitor->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// The text is always built from m_monitorText, so each outcome replaces the previous one instead
// of piling up below the bytes.
void Form1::showOutcome(const QString &text)
{
    // Beside the bytes, never instead of them.
    QString shown = m_monitorText;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n')))
        shown += QLatin1Char('\n');
    m_outcome = text;
    m_monitor->setPlainText(shown + text);
    QScrollBar *bar = m_monitor->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Form1::noteOutcome(const ExchangeResult &result)
{
    // The first two bytes are read below, so shorter requests are skipped.
    if (result.request.size() < 2 || result.status == ExchangeResult::Dropped)
        return; // the monitor has said why it never left
    // Byte 0 is the station and byte 1 the function; function 3 is reported as a read and any
    // other function as a set. For example, a request 01 03 … that was answered gives the read
    // message for station 1.
    const int station = quint8(result.request[0]);
    const quint8 function = quint8(result.request[1]);
    switch (result.status) {
    case ExchangeResult::Answered:
        showOutcome(function == 3 ? tr("站 %1：已读取").arg(station) : tr("站 %1：已设置").arg(station));
        break;
    case ExchangeResult::Exception:
        showOutcome(tr("站 %1：拒绝（异常码 %2）").arg(station).arg(result.exceptionCode()));
        break;
    case ExchangeResult::NoReply:
        showOutcome(function == 3 ? tr("站 %1：无应答，字段保留原值").arg(station)
                                  : tr("站 %1：无应答，不知道是否已设置").arg(station));
        break;
    case ExchangeResult::Dropped:
        break;
    }
}

// The replacement text raises textChanged again; "50" passes the check, so the recursion ends
// there.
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

// The choice's answers are 0 write, 1 discard, 2 cancel. A write that starts sets AfterWrite and
// keeps the window open until runEnded. Discard closes at once. Cancel, or a write that does not
// start, leaves the window open.
bool Form1::mayClose()
{
    if (m_closing != Closing::No)
        return false; // on its way out once the write ends
    if (m_wholeController->finishWriteForClose()) {
        // Half a controller written and nothing said is worse than a wait
        // for the request on the line.
        m_closing = Closing::AfterStoppedWrite;
        return false;
    }
    const int edited = m_wholeController->unwrittenCount();
    if (edited == 0 || m_wholeController->running())
        return true;
    const int answer = m_choose(tr("“全部参数”页上有 %1 项更改尚未写入控制器（粗体）。\r\n\r\n关闭前是否写入？")
                                    .arg(edited),
                                {tr("写入"), tr("放弃"), tr("取消")});
    if (answer == 0 && m_wholeController->writeForClose())
        m_closing = Closing::AfterWrite;
    return answer == 1;
}

void Form1::runEnded()
{
    // m_closing is reset whatever happens, so a later close asks again.
    const Closing closing = std::exchange(m_closing, Closing::No);
    // A write asked for on closing that left edits unwritten has said so;
    // the window stays for the operator to decide again.
    if (closing == Closing::AfterStoppedWrite
        || (closing == Closing::AfterWrite && m_wholeController->unwrittenCount() == 0)) {
        m_closeDecided = true;
        // The close is posted rather than called, so it runs after the signal that ended the run
        // has returned; m_closeDecided makes closeEvent skip mayClose that time.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}
