#include "tabcontrol.h"

#include <QEvent>

TabControl::TabControl(QWidget *parent) : QTabWidget(parent)
{
}

QWidget *TabControl::addPage(const QString &caption, const QString &surfaceName)
{
    auto *page = new QWidget;
    auto *surface = new QWidget(page);
    surface->setObjectName(surfaceName);
    addTab(page, caption);
    m_surfaces << surface;
    // The pages' container moves whenever the style lays the control out.
    if (page->parentWidget())
        page->parentWidget()->installEventFilter(this);
    alignSurfaces();
    return surface;
}

bool TabControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        alignSurfaces();
    return QTabWidget::eventFilter(watched, event);
}

void TabControl::resizeEvent(QResizeEvent *event)
{
    QTabWidget::resizeEvent(event);
    alignSurfaces();
}

void TabControl::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    alignSurfaces();
}

void TabControl::alignSurfaces()
{
    for (QWidget *surface : std::as_const(m_surfaces)) {
        const QWidget *page = surface->parentWidget();
        surface->setGeometry(QRect(-page->mapTo(this, QPoint(0, 0)), size()));
    }
}
