#pragma once

#include "buscheck.h"
#include "busapply.h"
#include "controllerfinder.h"
#include "design.h"
#include "filechooser.h"
#include "messagebox.h"

#include <QObject>

#include <functional>
#include <memory>

class BusDesignDialog;
class QPushButton;
class QWidget;
class Transaction;
class Transport;

// 对照设计… and 应用设计… on the 线路 tab: the controllers found there
// checked against a design chosen by the operator, or brought to it. A
// check reads each station in turn and shows a station × state table; an
// apply checks first, asks once with every station and how many settings
// it will write there, then writes and reads back station by station, 取消
// taking effect between stations. Each station keeps its own address, baud
// rate and probe ID table. While a run goes, nothing else is sent.
class BusDesignPanel : public QObject
{
    Q_OBJECT

public:
    BusDesignPanel(QWidget &form, Transaction &transaction, Transport &port,
                   std::function<QList<FoundController>()> found, QObject *parent = nullptr);
    ~BusDesignPanel() override;

    void setBaudSwitch(std::function<bool(qint32 baud, QString *error)> switchBaud)
    {
        m_switchBaud = std::move(switchBaud);
    }
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    void setQuestionSink(QuestionSink ask) { m_ask = std::move(ask); }
    bool running() const { return m_step != Step::Idle; }
    void setLineTaken(bool taken);
    void abandon();

signals:
    void runningChanged(bool running);
    void message(const QString &text);

private:
    enum class Step : quint8 { Idle, Check, CheckBeforeApply, Apply };

    void check();
    void apply();
    bool begin(Step step);
    void cancel();
    void stationChecked(const StationCheck &result);
    void checkFinished();
    void askAndApply();
    void stationApplied(const StationApply &applied);
    void applyFinished();
    void showDifferences();
    void end(const QString &status);
    void enableButtons();

    QWidget &m_form;
    Transaction &m_transaction;
    Transport &m_port;
    std::function<QList<FoundController>()> m_found;
    std::function<bool(qint32, QString *)> m_switchBaud;
    FileChooser m_choose;
    QuestionSink m_ask;
    std::unique_ptr<BusCheck> m_check;
    std::unique_ptr<BusApply> m_apply;
    Design m_design;
    QMap<quint16, quint16> m_target;
    QList<int> m_stations;
    QList<StationCheck> m_checked;
    Step m_step = Step::Idle;
    bool m_lineTaken = false;
    bool m_cancelled = false;

    QPushButton *m_checkButton = nullptr;
    QPushButton *m_applyButton = nullptr;
    BusDesignDialog *m_dialog = nullptr;
};
