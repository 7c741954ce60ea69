#include "busdesigndialog.h"

#include "fonts.h"

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget *table(const char *name, QWidget *parent)
{
    auto *view = new QTableWidget(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

BusDesignDialog::BusDesignDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("busDesignDialog"));
    setFont(songFont(9));
    m_stations = table("designStations", this);
    m_differences = table("designDifferences", this);
    m_differences->setColumnCount(3);
    m_differences->setHorizontalHeaderLabels({tr("参数"), tr("设计"), tr("控制器")});
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("designProgress"));
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("designStatus"));
    m_status->setWordWrap(true);
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("designCancelButton"));
    auto *close = new QPushButton(tr("关闭"), this);
    close->setObjectName(QStringLiteral("designCloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *tables = new QHBoxLayout;
    tables->addWidget(m_stations, 2);
    tables->addWidget(m_differences, 3);
    auto *run = new QHBoxLayout;
    run->addWidget(m_progress, 1);
    run->addWidget(m_cancel);
    run->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tables, 1);
    layout->addWidget(m_status);
    layout->addLayout(run);
    resize(640, 360);
}

void BusDesignDialog::reset(const QString &title, const QStringList &columns)
{
    setWindowTitle(title);
    m_stations->clear();
    m_stations->setRowCount(0);
    m_stations->setColumnCount(int(columns.size()));
    m_stations->setHorizontalHeaderLabels(columns);
    m_differences->setRowCount(0);
    m_status->clear();
    m_progress->setValue(0);
}

void BusDesignDialog::showStation(int row, const QStringList &cells, bool marked)
{
    if (row >= m_stations->rowCount())
        m_stations->setRowCount(row + 1);
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(Qt::AlignCenter);
        // Red as the fourth tab writes a value that differs.
        if (marked)
            item->setForeground(QBrush(QColor(200, 0, 0)));
        m_stations->setItem(row, column, item);
    }
}
