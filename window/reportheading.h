#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a report from the window says above its tables: its title, the site,
// the technician who signs it, the customer, the project and the report's
// number. Empty fields are left off the page.
struct ReportHeading
{
    QString title;
    QString site;
    QString by;
    QString customer;
    QString project;
    QString number;
};

// Where the window asks for a report's heading before writing it: the
// heading, or nothing when the operator cancels. The program asks in a
// dialog, offering what was typed last time; tests answer.
using ReportHeadingSink = std::function<std::optional<ReportHeading>(const ReportHeading &offered)>;

std::optional<ReportHeading> askReportHeading(QWidget *parent, const ReportHeading &offered);
