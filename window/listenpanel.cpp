/*
 * ListenPanel runs a read-only BusListener on the port and baud chosen in the window's boxes. It
 * keeps what it hears in two places: each raw frame, with its wall-clock time in microseconds, in
 * m_frames for a pcap file, and each request–reply exchange in HeardModel for the table. listen
 * first has the window close its own port through m_closePort, checks the baud and opens the
 * listener; stop or a lost connection ends the listening. The station box and the writes-only box
 * filter the model. save writes the model's CSV or the frames as pcap, chosen by the file's
 * suffix.
 */
#include "listenpanel.h"

#include "formlayout.h"
#include "filechooser.h"
#include "numberreading.h"
#include "pcapwriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSaveFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace {

// The frames kept for 保存…: an hour of a busy 9600 baud line.
constexpr qsizetype keptFrames = 100000;

} // namespace

ListenPanel::ListenPanel(QWidget &form, QObject *parent) : QObject(parent)
{
    m_portList = controlOf<QComboBox>(form, "ComboPort");
    m_baudList = controlOf<QComboBox>(form, "ComBPS");
    m_listenButton = controlOf<QPushButton>(form, "listenButton");
    m_stopButton = controlOf<QPushButton>(form, "stopListenButton");
    m_saveButton = controlOf<QPushButton>(form, "savePcapButton");
    m_clearButton = controlOf<QPushButton>(form, "clearHeardButton");
    m_station = controlOf<QLineEdit>(form, "listenStation");
    m_writesOnly = controlOf<QCheckBox>(form, "writesOnlyBox");
    m_view = controlOf<QTableView>(form, "heardView");
    m_status = controlOf<QLabel>(form, "findStatus");
    // The first save is offered in the home folder; after each successful save, the folder of the
    // last saved file is offered instead.
    m_folder = QDir::homePath();

    // The view shows m_model directly, so m_model.add and clear update the table without further
    // calls.
    m_view->setModel(&m_model);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(18);
    // A request and its reply are 7 or 8 bytes but for block reads and
    // writes: those columns hold 8 bytes whole, a longer frame shows its
    // head and CRC (the whole of it in the tooltip and the CSV), and the
    // meaning takes what is left of a wider window.
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Eight two-digit byte groups measured in the view's own font, plus 12 pixels for the cell's
    // margins.
    const int frameWidth = m_view->fontMetrics().horizontalAdvance(QStringLiteral("00 00 00 00 00 00 00 00")) + 12;
    // Both frame columns get the same fixed width, so a request and its reply line up byte for
    // byte.
    for (const int column : {HeardModel::requestColumn, HeardModel::replyColumn}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, frameWidth);
    }
    // Sized once: a column sized to what is in view drops a digit as
    // times grow from one to three.
    header->setSectionResizeMode(HeardModel::msColumn, QHeaderView::Fixed);
    header->resizeSection(HeardModel::msColumn, m_view->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12);
    header->setStretchLastSection(true);
    // Middle elision together with the fixed widths is what keeps both the head and the CRC of an
    // overlong frame in view.
    m_view->setTextElideMode(Qt::ElideMiddle);
    m_view->setWordWrap(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The lambda captures the form by reference, so the form must outlive this panel. Choosing the
    // CSV filter gives a .csv path and any other choice a .pcap one. A cancelled dialog gives an
    // empty path, and save then stops.
    m_chooseFile = [&form](const QString &suggested) {
        const QStringList kinds{tr("pcap 文件 (*.pcap)"), tr("CSV 表格，表中所示 (*.csv)")};
        QString kind;
        const QString path = QFileDialog::getSaveFileName(&form, tr("保存监听到的帧"), suggested,
                                                          kinds.join(QStringLiteral(";;")), &kind);
        return withSuffixOf(path, kind == kinds.last() ? QStringLiteral("csv") : QStringLiteral("pcap"));
    };

    connect(m_listenButton, &QPushButton::clicked, this, &ListenPanel::listen);
    connect(m_stopButton, &QPushButton::clicked, this, &ListenPanel::stop);
    connect(m_saveButton, &QPushButton::clicked, this, &ListenPanel::save);
    connect(m_clearButton, &QPushButton::clicked, this, &ListenPanel::clear);
    connect(m_station, &QLineEdit::textChanged, this, &ListenPanel::applyFilter);
    connect(m_writesOnly, &QCheckBox::toggled, this, &ListenPanel::applyFilter);
    connect(&m_listener, &BusListener::frameHeard, this, [this](const HeardFrame &frame) {
        // At most keptFrames are kept: once full, each new frame pushes out the oldest, so a saved
        // pcap holds the latest stretch of traffic.
        if (m_frames.size() >= keptFrames)
            m_frames.removeFirst();
        // The listener's nanosecond stamp becomes microseconds since the epoch through the
        // listener's own clock, which is the unit writePcap passes on to the writer.
        m_frames.append({frame.bytes, m_listener.clock().epochUsecs(frame.atNs)});
        // Only the first frame changes the save button's state, so the button states are not
        // recomputed for every frame.
        if (m_frames.size() == 1)
            enableButtons(); // something to save, while listening too
    });
    connect(&m_listener, &BusListener::exchangeHeard, this, [this](const HeardExchange &exchange) {
        // Newest at the bottom, kept in view unless the operator scrolled up.
        const bool atBottom = m_view->verticalScrollBar()->value() == m_view->verticalScrollBar()->maximum();
        m_model.add(m_listener.clock().localTime(exchange.request.atNs), exchange);
        if (atBottom)
            m_view->scrollToBottom();
    });
    // Losing the port ends listening for the window too: listeningChanged(false) unlocks the other
    // runs and the request buttons.
    connect(&m_listener, &BusListener::lost, this, [this](const QString &description) {
        enableButtons();
        emit listeningChanged(false);
        emit message(tr("监听的串口连接中断：%1").arg(description));
    });
    enableButtons();
}

ListenPanel::~ListenPanel() = default;

// Static, so the row can be laid out before any panel exists. It starts 6 pixels right of the stop
// button: with its right edge at 300, the first control goes to x = 307. Labels and check boxes
// take their size hint's width. A line edit is narrowed to at most four digits plus 12 pixels.
// Other controls keep their designed width. A label is followed by a 4-pixel gap and anything else
// by a 6-pixel gap. A name not found in the form is skipped and takes no room.
void ListenPanel::fitRow(QWidget &form)
{
    constexpr int gap = 6;
    constexpr int labelGap = 4;
    int x = controlOf<QWidget>(form, "stopListenButton")->geometry().right() + 1 + gap;
    for (const char *name : {"listenStationLabel", "listenStation", "writesOnlyBox", "savePcapButton",
                             "clearHeardButton", "checkDesignButton", "applyDesignButton"}) {
        auto *widget = form.findChild<QWidget *>(QString::fromLatin1(name));
        if (!widget)
            continue;
        QRect place = widget->geometry();
        place.moveLeft(x);
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QCheckBox *>(widget))
            place.setWidth(widget->sizeHint().width());
        else if (qobject_cast<QLineEdit *>(widget))
            place.setWidth(std::min(place.width(), widget->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12));
        widget->setGeometry(place);
        x = place.right() + 1 + (qobject_cast<QLabel *>(widget) ? labelGap : gap);
    }
}

void ListenPanel::setLineTaken(bool taken)
{
    m_lineTaken = taken;
    enableButtons();
}

void ListenPanel::enableButtons()
{
    // Saving depends only on having frames, so it stays possible while listening and after
    // stopping.
    const bool on = listening();
    m_listenButton->setEnabled(!on && !m_lineTaken);
    m_stopButton->setEnabled(on);
    m_saveButton->setEnabled(!m_frames.isEmpty());
}

void ListenPanel::listen()
{
    if (listening() || m_lineTaken)
        return;
    // One owner of the port: the window's own connection gives it up.
    if (m_closePort)
        m_closePort();
    QString error;
    const std::optional<qint64> baud = readRounded(m_baudList->currentText());
    // Only 1 to 4000000 bits per second is accepted. For example, "9600" passes, while "0" or text
    // that readRounded cannot read gets the hint instead.
    if (!baud || *baud <= 0 || *baud > 4000000) {
        emit message(tr("波特率：请输入每秒位数，如 9600"));
        return;
    }
    // On failure the window's own port stays closed, since it was already given up above.
    if (!m_listener.open(m_portList->currentText(), qint32(*baud), &error)) {
        emit message(tr("无法监听串口 %1：%2").arg(m_portList->currentText(), error));
        return;
    }
    showStatus(tr("监听 %1，%2 波特（不发送）：按“停止”结束").arg(m_portList->currentText()).arg(*baud));
    enableButtons();
    emit listeningChanged(true);
}

void ListenPanel::stop()
{
    if (!listening())
        return;
    // The status is shown after the buttons are updated and before listeningChanged(false) lets
    // the window restore its own port text.
    m_listener.stop();
    enableButtons();
    showStatus(tr("已停止监听"));
    emit listeningChanged(false);
}

void ListenPanel::applyFilter()
{
    const QString text = m_station->text().trimmed();
    const std::optional<qint64> station = readRounded(text);
    // Any station from 0 to 255 filters the table. An empty box, unreadable text or a number out
    // of range such as 300 shows every station.
    m_model.setStation(text.isEmpty() || !station || *station < 0 || *station > 255 ? std::nullopt
                                                                                    : std::optional<int>(int(*station)));
    m_model.setWritesOnly(m_writesOnly->isChecked());
}

void ListenPanel::save()
{
    // The suggested name is "bus-" followed by the current date, hour and minute, in the last
    // folder saved to.
    const QString path = m_chooseFile(QDir(m_folder).filePath(
        QStringLiteral("bus-%1.pcap").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")))));
    if (path.isEmpty())
        return;
    QString error;
    bool ok = false;
    // The suffix, compared without case, decides the format; any suffix other than csv is written
    // as pcap.
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only when commit succeeds,
        // so a failed save leaves any earlier file whole.
        ok = file.open(QIODevice::WriteOnly) && file.write(m_model.csv()) >= 0 && file.commit();
        // The error text is read in every case but used only when ok is false.
        error = file.errorString();
    } else {
        ok = writePcap(path, &error);
    }
    if (!ok) {
        // When no error text came back, the path is shown so the message still says which file
        // failed.
        emit message(tr("保存失败：%1").arg(error.isEmpty() ? path : error));
        return;
    }
    // The folder is remembered only after a successful save.
    m_folder = QFileInfo(path).absolutePath();
    showStatus(tr("已保存 %1").arg(QDir::toNativeSeparators(path)));
}

// error must not be null. The loop stops at the first failing write, and the writer's errorString
// fills in when neither open nor write left a reason.
bool ListenPanel::writePcap(const QString &path, QString *error) const
{
    PcapWriter writer;
    bool ok = writer.open(path, error);
    for (qsizetype i = 0; ok && i < m_frames.size(); ++i)
        ok = writer.write(m_frames[i].bytes, m_frames[i].wallUsecs);
    if (!ok && error->isEmpty())
        *error = writer.errorString();
    return ok;
}

void ListenPanel::showStatus(const QString &text)
{
    m_status->setText(text);
}

void ListenPanel::clear()
{
    // Both the table and the pcap frames are cleared, so a later save holds only what is heard
    // from now on.
    m_model.clear();
    m_frames.clear();
    enableButtons();
}
