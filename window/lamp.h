#pragma once

#include <QWidget>

// A round indicator lamp. The controller reports on/off states as a byte
// that the decoder turns into a colour in the 0x00BBGGRR form (0xFF red,
// 0 black); the lamp shows exactly that colour.
class Lamp : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 fillColour READ fillColour WRITE setFillColour)

public:
    // Dark grey until the first reply: neither on nor off is known yet.
    static constexpr quint32 unknownColour = 0x404040;

    explicit Lamp(QWidget *parent = nullptr);

    quint32 fillColour() const { return m_fillColour; }
    void setFillColour(quint32 bgr);

    static QColor toColor(quint32 bgr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_fillColour = unknownColour;
};
