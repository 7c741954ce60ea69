/*
 * Table model over a listener's heard exchanges. m_all keeps every row in arrival order, up to
 * kept rows, and m_shown holds the indices of the rows that pass the station and writes filters;
 * views only see m_shown. Adding a row appends it and inserts one view row when it passes.
 * Dropping the oldest row or changing a filter rebuilds m_shown under a model reset. csv renders
 * the shown rows through data, so the sheet holds the table's own text.
 */
#include "heardmodel.h"

#include "csvrecords.h"
#include "heardtext.h"

#include <QBrush>
#include <QColor>

#include <cmath>

int HeardModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int HeardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant HeardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return tr("时间");
    case 1: return tr("站");
    case 2: return tr("请求");
    case 3: return tr("应答");
    case 4: return tr("ms");
    case 5: return tr("含义");
    }
    return {};
}

QVariant HeardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    // The view's row number is mapped to the stored row through m_shown.
    const Row &row = m_all[m_shown[index.row()]];
    const HeardExchange &e = row.exchange;
    const bool answered = e.kind == HeardExchange::Answered;
    // Red marks spoilt frames and unanswered requests; orange marks replies in doubt. Spoilt or
    // unanswered is checked first, so it wins over in doubt.
    if (role == Qt::ForegroundRole) {
        // A spoilt frame or a request left unanswered stands out; a reply
        // that may be another request's, less.
        if (e.spoilt() || e.kind == HeardExchange::NoReply)
            return QBrush(QColor(0xC0, 0, 0));
        if (e.inDoubt)
            return QBrush(QColor(0xC0, 0x60, 0));
        return {};
    }
    if (role == Qt::TextAlignmentRole && (index.column() == 1 || index.column() == 4))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0: return row.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case 1: return e.station();
    case 2: return heardBytes(e.request.bytes);
    case 3: return heardReply(e);
    // The response time is rounded to whole milliseconds and left empty unless the request was
    // answered.
    case 4: return answered ? QVariant(qint64(std::lround(e.responseMs()))) : QVariant();
    case 5: return heardMeaning(e);
    }
    return {};
}

QByteArray HeardModel::csv() const
{
    QStringList header;
    // Header and cells go through headerData and data with the display role, so the CSV's text
    // equals what the table shows.
    for (int column = 0; column < columnCount(); ++column)
        header << headerData(column, Qt::Horizontal).toString();
    QByteArray sheet = csvRecord(header);
    for (int row = 0; row < rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < columnCount(); ++column)
            fields << data(index(row, column)).toString();
        sheet += csvRecord(fields);
    }
    return sheet;
}

bool HeardModel::shown(const Row &row) const
{
    if (m_station && row.exchange.station() != *m_station)
        return false;
    return !m_writesOnly || row.exchange.isWrite();
}

void HeardModel::add(const QDateTime &time, const HeardExchange &exchange)
{
    // When full, the oldest row is dropped. Every stored index then shifts down by one, so m_shown
    // is rebuilt rather than patched.
    if (m_all.size() >= kept) {
        // The oldest leaves: start afresh from what is kept.
        m_all.removeFirst();
        m_all.append({time, exchange});
        refilter();
        return;
    }
    m_all.append({time, exchange});
    // A row that fails the filters is still kept in m_all, ready for a later refilter.
    if (!shown(m_all.last()))
        return;
    const int row = int(m_shown.size());
    beginInsertRows({}, row, row);
    m_shown.append(m_all.size() - 1);
    endInsertRows();
}

void HeardModel::clear()
{
    beginResetModel();
    m_all.clear();
    m_shown.clear();
    endResetModel();
}

void HeardModel::setStation(std::optional<int> station)
{
    m_station = station;
    refilter();
}

void HeardModel::setWritesOnly(bool writesOnly)
{
    m_writesOnly = writesOnly;
    refilter();
}

// Any filter change rebuilds m_shown from every kept row, in order, under a full model reset.
void HeardModel::refilter()
{
    beginResetModel();
    m_shown.clear();
    for (qsizetype i = 0; i < m_all.size(); ++i)
        if (shown(m_all[i]))
            m_shown.append(i);
    endResetModel();
}
