/*
 * Lets the window be resized on some tabs while keeping it fixed on others. Pieces are recorded
 * with their design rectangles and a Follow rule. The form's resize events and tab changes both
 * lead to layOut, which rebuilds each piece's geometry from its design rectangle plus shares of
 * the extra size. A tab grows only if some piece was registered for it.
 */
#include "growingtab.h"

#include <QEvent>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

GrowingTab::GrowingTab(QWidget &form, QTabWidget &tabs, QSize fixedSize, QObject *parent)
    : QObject(parent), m_form(form), m_tabs(tabs), m_fixed(fixedSize), m_grown(fixedSize)
{
    m_form.setFixedSize(m_fixed);
    // The tab control is a tab -1 piece, so it follows the window on every growing tab. Since -1
    // is never a current index, it does not make any tab grow by itself.
    m_pieces.append({-1, &m_tabs, m_tabs.geometry(), growBoth});
    m_form.installEventFilter(this);
    connect(&m_tabs, &QTabWidget::currentChanged, this, &GrowingTab::tabChanged);
}

void GrowingTab::keepAtBottom(QWidget *bottom)
{
    m_pieces.append({-1, bottom, bottom->geometry(), keepToBottom});
}

void GrowingTab::follow(int tab, QWidget *widget, Follow how)
{
    m_pieces.append({tab, widget, widget->geometry(), how});
}

void GrowingTab::setFirstHeight(int tab, int pixels)
{
    m_firstHeights.append({tab, pixels});
}

void GrowingTab::setGrownSize(QSize size)
{
    // The grown size is never smaller than the fixed design size in either dimension.
    m_grown = size.expandedTo(m_fixed);
    if (grows(m_tabs.currentIndex()))
        m_form.resize(m_grown);
}

bool GrowingTab::grows(int tab) const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [tab](const Piece &piece) { return piece.tab == tab; });
}

void GrowingTab::tabChanged(int index)
{
    if (grows(index)) {
        // Lifting the fixed size takes both limits, because setFixedSize set the minimum and the
        // maximum.
        m_form.setMinimumSize(m_fixed);
        m_form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_form.resize(m_grown);
        layOut();
        return;
    }
    m_form.setFixedSize(m_fixed);
    layOut();
}

bool GrowingTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form && event->type() == QEvent::Resize) {
        // The size is remembered only on a growing tab, so the fixed size never overwrites it.
        if (grows(m_tabs.currentIndex()))
            m_grown = m_form.size();
        layOut();
    }
    return QObject::eventFilter(watched, event);
}

void GrowingTab::layOut()
{
    const int tab = m_tabs.currentIndex();
    const int wider = qMax(0, m_form.width() - m_fixed.width());
    const int taller = qMax(0, m_form.height() - m_fixed.height());
    // Without an entry for this tab, the first part takes all the extra height. With one, the last
    // matching entry caps it: taller 200 and 120 pixels gives first 120, rest 80.
    int first = taller;
    for (const auto &[onTab, pixels] : std::as_const(m_firstHeights))
        if (onTab == tab)
            first = qMin(taller, pixels);
    const int rest = taller - first;
    for (const Piece &piece : std::as_const(m_pieces)) {
        if (piece.tab != -1 && piece.tab != tab) {
            // Pieces of hidden tabs go back to their design rectangle.
            piece.widget->setGeometry(piece.design); // its tab is hidden
            continue;
        }
        const Follow &how = piece.how;
        // Tab -1 pieces take the whole extra height as their first part and nothing as rest.
        const int firstPart = piece.tab == -1 ? taller : first;
        const int restPart = piece.tab == -1 ? 0 : rest;
        QRect to = piece.design;
        // With keepToBottom, wider 100 and taller 60, the monitor moves down 60 and grows 100
        // wider.
        to.translate(qRound(how.left * wider), qRound(how.top * firstPart + how.topRest * restPart));
        to.setWidth(to.width() + qRound(how.width * wider));
        to.setHeight(to.height() + qRound(how.height * firstPart + how.heightRest * restPart));
        piece.widget->setGeometry(to);
    }
}
