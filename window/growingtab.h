#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class QTabWidget;
class QWidget;

// The window keeps the design's fixed size while the first three tabs are
// shown. On the added tabs it may be resized: the tab control grows with it,
// the monitor box keeps to the bottom edge and widens, and each tab's pieces
// grow or move as they are told; everything else stays where the design put
// it. Back on another tab, the window returns to its fixed size; back on an
// added tab, to the size it had there.
class GrowingTab : public QObject
{
    Q_OBJECT

public:
    // How a piece follows the window, in parts of the extra width and of the
    // extra height. The extra height is split in two: the first `firstHeight`
    // pixels of it, then the rest, so that a list can take what it needs to
    // show its rows and leave the rest to the table below it.
    struct Follow
    {
        double left = 0, width = 0;           // of the extra width
        double top = 0, height = 0;           // of the first part of the extra height
        double topRest = 0, heightRest = 0;   // of the rest
    };
    static constexpr Follow growBoth{0, 1, 0, 1, 0, 1};
    static constexpr Follow keepToBottom{0, 1, 1, 0, 1, 0};

    GrowingTab(QWidget &form, QTabWidget &tabs, QSize fixedSize, QObject *parent = nullptr);

    // The monitor box under the tabs: wider, and down with the bottom edge.
    void keepAtBottom(QWidget *bottom);
    // A piece of an added tab and how it follows the window.
    void follow(int tab, QWidget *widget, Follow how);
    // Of the extra height on this tab, the first part goes to `Follow::top`
    // and `Follow::height`, the rest to `topRest` and `heightRest`.
    void setFirstHeight(int tab, int pixels);

    // The size the added tabs show, remembered between starts.
    QSize grownSize() const { return m_grown; }
    void setGrownSize(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Piece
    {
        int tab; // -1: on every added tab
        QWidget *widget;
        QRect design;
        Follow how;
    };

    bool grows(int tab) const;
    void tabChanged(int index);
    void layOut();

    QWidget &m_form;
    QTabWidget &m_tabs;
    QSize m_fixed;
    QSize m_grown;
    QList<Piece> m_pieces;
    QList<QPair<int, int>> m_firstHeights;
};
