#include "filechooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileChooser)
};

// A name typed without a suffix takes the suffix of the chosen kind of file:
// the suffix is what says whether a backup, a report or a sheet is written.
QString withSuffixOf(const QString &path, const QString &filter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? path + QLatin1Char('.') + match.captured(1) : path;
}

} // namespace

QString chooseBackupFile(QWidget *parent, FileChoice choice, const QString &suggested)
{
    const QString backups = Text::tr("QV-27 参数备份 (*.json)");
    const QString all = Text::tr("所有文件 (*)");
    switch (choice) {
    case FileChoice::SaveBackup: {
        const QString report = Text::tr("PDF 报告 (*.pdf)");
        const QString sheet = Text::tr("CSV (*.csv)");
        QString chosen = backups;
        const QString path = QFileDialog::getSaveFileName(parent, Text::tr("保存参数备份"), suggested,
                                                          QStringList{backups, report, sheet, all}.join(QStringLiteral(";;")),
                                                          &chosen);
        return withSuffixOf(path, chosen);
    }
    case FileChoice::LoadBackup:
        return QFileDialog::getOpenFileName(parent, Text::tr("载入参数备份"), suggested,
                                            QStringList{Text::tr("QV-27 参数备份或表格 (*.json *.csv)"), backups,
                                                        Text::tr("CSV (*.csv)"), all}
                                                .join(QStringLiteral(";;")));
    case FileChoice::CompareBackup:
        return QFileDialog::getOpenFileName(parent, Text::tr("选择要比较的参数备份"), suggested,
                                            backups + QStringLiteral(";;") + all);
    }
    return QString();
}
