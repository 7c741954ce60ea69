#pragma once

#include <QList>
#include <QTabWidget>

// A tab control whose pages are laid out relative to the whole control, tab
// strip included, the way the window's design places them. Each tab gets a
// surface that covers the control; the surface is shifted up and left by
// wherever the style puts the page.
class TabControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit TabControl(QWidget *parent = nullptr);

    // Adds a tab and returns the surface to put its controls on.
    QWidget *addPage(const QString &caption, const QString &surfaceName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void alignSurfaces();

    QList<QWidget *> m_surfaces;
};
