#include "filechooser.h"

#include <QFileDialog>

QString chooseBackupFile(QWidget *parent, FileChoice choice, const QString &suggested)
{
    const QString filter = QStringLiteral("QV-27 参数备份 (*.json);;所有文件 (*)");
    switch (choice) {
    case FileChoice::SaveBackup:
        return QFileDialog::getSaveFileName(parent, QStringLiteral("保存参数备份"), suggested, filter);
    case FileChoice::LoadBackup:
        return QFileDialog::getOpenFileName(parent, QStringLiteral("载入参数备份"), suggested, filter);
    case FileChoice::CompareBackup:
        return QFileDialog::getOpenFileName(parent, QStringLiteral("选择要比较的参数备份"), suggested, filter);
    }
    return QString();
}
