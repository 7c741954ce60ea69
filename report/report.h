#pragma once

#include "backup.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a commissioning report holds: for each controller its settings, where
// they came from and, when there is one, the design they should match.
struct ReportSection
{
    Backup backup;
    QString source;                // "文件 station-5.json", "/dev/ttyUSB0 上的站 5"
    std::optional<Backup> design;  // the settings the controller should hold
    QString designName;            // the design file's name
};

struct Report
{
    QString title;   // empty: the program's own title
    QString site;
    QString by;      // the technician, on every page's signature line
    QDateTime made;
    QList<ReportSection> sections; // one controller each, each from a new page
    // Several controllers against one design: a first page with every
    // station and how far it is from the design.
    bool summary = false;
};
