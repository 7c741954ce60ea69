#include "filechooser.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileChooser)
};

} // namespace

QString chooseBackupFile(QWidget *parent, FileChoice choice, const QString &suggested)
{
    const QString filter = Text::tr("QV-27 参数备份 (*.json);;所有文件 (*)");
    switch (choice) {
    case FileChoice::SaveBackup:
        return QFileDialog::getSaveFileName(parent, Text::tr("保存参数备份"), suggested, filter);
    case FileChoice::LoadBackup:
        return QFileDialog::getOpenFileName(parent, Text::tr("载入参数备份"), suggested, filter);
    case FileChoice::CompareBackup:
        return QFileDialog::getOpenFileName(parent, Text::tr("选择要比较的参数备份"), suggested, filter);
    }
    return QString();
}
