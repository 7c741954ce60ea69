#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The window of a design run on the 线路 tab: the stations in a table with
// their state, the selected station's differences beside it, the run's
// progress and 取消 below. It only shows; BusDesignPanel runs.
class BusDesignDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BusDesignDialog(QWidget *parent = nullptr);

    QTableWidget *stations() const { return m_stations; }
    QTableWidget *differences() const { return m_differences; }
    QProgressBar *progress() const { return m_progress; }
    QLabel *status() const { return m_status; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Empties the tables and gives the station table these columns.
    void reset(const QString &title, const QStringList &columns);
    // Sets one row of the station table, adding it when it is new.
    void showStation(int row, const QStringList &cells, bool marked);

private:
    QTableWidget *m_stations = nullptr;
    QTableWidget *m_differences = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_cancel = nullptr;
};
