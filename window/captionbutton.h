#pragma once

#include <QPushButton>

// A push button whose caption wraps onto a second line when it is wider than
// the button ("读取设备通信地址" in a narrow group), while text() stays the
// caption as one piece for screen readers and automation.
class CaptionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CaptionButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
