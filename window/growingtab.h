#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class QTabWidget;
class QWidget;

// The window keeps the design's fixed size while the first three tabs are
// shown. On the fourth it may be resized: the tab control and the channel
// table grow with it, and the monitor box keeps to the bottom edge and
// widens; everything else stays where the design put it. Back on another
// tab, the window returns to its fixed size.
class GrowingTab : public QObject
{
    Q_OBJECT

public:
    GrowingTab(QWidget &form, QTabWidget &tabs, int tab, QSize fixedSize, QObject *parent = nullptr);

    // The tab control, and what grows on it: `table` wider and taller,
    // `bottom` wider and down with the window's bottom edge.
    void grow(QWidget *table, QWidget *bottom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Piece
    {
        QWidget *widget;
        QRect design;
        bool tall; // grows taller; otherwise follows the bottom edge
    };

    void tabChanged(int index);
    void layOut();

    QWidget &m_form;
    QTabWidget &m_tabs;
    int m_tab;
    QSize m_fixed;
    QList<Piece> m_pieces;
};
