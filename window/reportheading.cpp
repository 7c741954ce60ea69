/*
 * Builds a modal dialog with one line edit per heading field, each filled in from the offered
 * heading, and blocks in exec until the operator answers. On OK it returns a new heading made from
 * the six edits' texts; on Cancel or closing the dialog, it returns nothing.
 */
#include "reportheading.h"

#include "messagebox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// Gives this free function a tr() whose translation context is ReportHeading, so the dialog's
// captions are looked up under that name.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(ReportHeading)
};

} // namespace

std::optional<ReportHeading> askReportHeading(QWidget *parent, const ReportHeading &offered)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("reportHeadingDialog"));
    dialog.setWindowTitle(applicationTitle());
    auto *form = new QFormLayout(&dialog);
    auto *title = new QLineEdit(offered.title, &dialog);
    title->setPlaceholderText(Text::tr("留空则用程序的标题"));
    auto *site = new QLineEdit(offered.site, &dialog);
    auto *by = new QLineEdit(offered.by, &dialog);
    auto *customer = new QLineEdit(offered.customer, &dialog);
    auto *project = new QLineEdit(offered.project, &dialog);
    auto *number = new QLineEdit(offered.number, &dialog);
    for (QLineEdit *field : {title, site, by, customer, project, number})
        field->setMinimumWidth(320);
    form->addRow(Text::tr("报告标题："), title);
    form->addRow(Text::tr("现场："), site);
    form->addRow(Text::tr("技术员："), by);
    form->addRow(Text::tr("客户："), customer);
    form->addRow(Text::tr("项目："), project);
    form->addRow(Text::tr("报告编号："), number);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Each text is trimmed, so a field holding only spaces comes back empty, the same as a blank
    // one.
    return ReportHeading{title->text().trimmed(),    site->text().trimmed(),    by->text().trimmed(),
                         customer->text().trimmed(), project->text().trimmed(), number->text().trimmed()};
}
