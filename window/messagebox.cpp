#include "messagebox.h"

#include <QMessageBox>

QString applicationTitle()
{
    return QStringLiteral("QV-27设置系统(16版)");
}

void showMessageBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool askQuestion(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}
