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

// The suffix a filter names: "pdf" for "PDF 报告 (*.pdf)"; empty for "(*)".
QString suffixOf(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The suffix is what says whether a backup, a report or a sheet is written:
// choosing a kind of file changes the suffix of the name in the box, and a
// name typed without one takes the chosen kind's.
QString chooseSaveFile(QWidget *parent, const QString &suggested, const QStringList &filters)
{
    QFileDialog dialog(parent, Text::tr("保存参数备份"), suggested, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    static const QStringList kinds{QStringLiteral("json"), QStringLiteral("pdf"), QStringLiteral("csv")};
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const QString wanted = suffixOf(filter);
        const QFileInfo named(dialog.selectedFiles().value(0));
        if (!wanted.isEmpty() && kinds.contains(named.suffix().toLower()))
            dialog.selectFile(named.completeBaseName() + QLatin1Char('.') + wanted);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().first();
    const QString wanted = suffixOf(dialog.selectedNameFilter());
    return QFileInfo(path).suffix().isEmpty() && !wanted.isEmpty() ? path + QLatin1Char('.') + wanted : path;
}

} // namespace

QString chooseBackupFile(QWidget *parent, FileChoice choice, const QString &suggested)
{
    const QString backups = Text::tr("QV-27 参数备份 (*.json)");
    const QString all = Text::tr("所有文件 (*)");
    switch (choice) {
    case FileChoice::SaveBackup:
        return chooseSaveFile(parent, suggested, {backups, Text::tr("PDF 报告 (*.pdf)"), Text::tr("CSV (*.csv)"), all});
    case FileChoice::LoadBackup:
        return QFileDialog::getOpenFileName(parent, Text::tr("载入参数备份"), suggested,
                                            QStringList{Text::tr("QV-27 参数备份或表格 (*.json *.csv)"), backups,
                                                        Text::tr("CSV (*.csv)"), all}
                                                .join(QStringLiteral(";;")));
    case FileChoice::CompareBackup:
        return QFileDialog::getOpenFileName(parent, Text::tr("选择要比较的参数备份"), suggested,
                                            QStringList{Text::tr("QV-27 参数备份或表格 (*.json *.csv)"), backups,
                                                        Text::tr("CSV (*.csv)"), all}
                                                .join(QStringLiteral(";;")));
    case FileChoice::Design:
        return QFileDialog::getOpenFileName(parent, Text::tr("选择设计（参数备份或表格，可只含部分参数）"), suggested,
                                            QStringList{Text::tr("QV-27 参数备份或表格 (*.json *.csv)"), all}
                                                .join(QStringLiteral(";;")));
    }
    return QString();
}

QString withSuffixOf(const QString &path, const QString &suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}
