#pragma once

#include <QList>
#include <QWidget>

// The last exchanges on the line as a strip chart, oldest at the left: a bar
// for each reply's response time, a red mark at the top for a request left
// unanswered, an orange one for one whose reply came spoilt; the time axis
// at the left and a legend under the bars.
class ResponseChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype kept = 200;

    struct Point
    {
        enum Kind : quint8 { Reply, NoReply, Spoilt };
        Kind kind = Reply;
        double ms = 0;
    };

    explicit ResponseChart(QWidget *parent = nullptr);

    void add(const Point &point);
    void clear();
    const QList<Point> &points() const { return m_points; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int axisWidth() const;

    QList<Point> m_points;
};
