// bench_emptywindow: the least a Qt Widgets program does to show a window,
// the yardstick for the tool's start-up. With --quit-after-show it exits as
// soon as the window has been painted once.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class EmptyWindow : public QWidget
{
public:
    explicit EmptyWindow(bool quitAfterShow) : m_quitAfterShow(quitAfterShow) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_quitAfterShow && !m_painted)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        m_painted = true;
    }

private:
    bool m_quitAfterShow;
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmptyWindow window(QApplication::arguments().contains(QStringLiteral("--quit-after-show")));
    window.show();
    return app.exec();
}
