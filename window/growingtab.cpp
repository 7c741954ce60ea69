#include "growingtab.h"

#include <QEvent>
#include <QTabWidget>
#include <QWidget>

GrowingTab::GrowingTab(QWidget &form, QTabWidget &tabs, int tab, QSize fixedSize, QObject *parent)
    : QObject(parent), m_form(form), m_tabs(tabs), m_tab(tab), m_fixed(fixedSize)
{
    m_form.setFixedSize(m_fixed);
    m_pieces.append({&m_tabs, m_tabs.geometry(), true});
    m_form.installEventFilter(this);
    connect(&m_tabs, &QTabWidget::currentChanged, this, &GrowingTab::tabChanged);
}

void GrowingTab::grow(QWidget *table, QWidget *bottom)
{
    m_pieces.append({table, table->geometry(), true});
    m_pieces.append({bottom, bottom->geometry(), false});
}

void GrowingTab::tabChanged(int index)
{
    if (index == m_tab) {
        m_form.setMinimumSize(m_fixed);
        m_form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    m_form.setFixedSize(m_fixed);
    layOut();
}

bool GrowingTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form && event->type() == QEvent::Resize)
        layOut();
    return QObject::eventFilter(watched, event);
}

void GrowingTab::layOut()
{
    const int wider = qMax(0, m_form.width() - m_fixed.width());
    const int taller = qMax(0, m_form.height() - m_fixed.height());
    for (const Piece &piece : std::as_const(m_pieces)) {
        QRect to = piece.design.adjusted(0, 0, wider, 0);
        if (piece.tall)
            to.setHeight(to.height() + taller);
        else
            to.translate(0, taller);
        piece.widget->setGeometry(to);
    }
}
