#pragma once

#include "exchangepairer.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>

#include <optional>

// The exchanges a listener heard, newest last: time, station, request,
// reply, ms and meaning, one row each, filtered by station and by writes.
// Rows past the kept number leave from the top.
class HeardModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr qsizetype kept = 10000;
    static constexpr int requestColumn = 2;
    static constexpr int replyColumn = 3;
    static constexpr int msColumn = 4;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void add(const QDateTime &time, const HeardExchange &exchange);
    void clear();
    // Only this station's exchanges; nothing for every station.
    void setStation(std::optional<int> station);
    void setWritesOnly(bool writesOnly);
    // The rows shown, as the table shows them, with its header: a CSV sheet.
    QByteArray csv() const;

private:
    struct Row
    {
        QDateTime time;
        HeardExchange exchange;
    };

    bool shown(const Row &row) const;
    void refilter();

    QList<Row> m_all;
    QList<qsizetype> m_shown; // indices into m_all
    std::optional<int> m_station;
    bool m_writesOnly = false;
};
