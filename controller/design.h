#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

// A design: the settings every controller of a bus should hold, from a
// backup file or its spreadsheet, whole or partial. What it does not hold is
// neither compared nor written.
struct Design
{
    QMap<quint16, quint16> values; // register -> value, only those the file gave
    QString name;                  // the file's name, for headings
};

struct DesignRead
{
    Design design;
    QString problem; // what is wrong in the file, and where
    bool ok() const { return problem.isEmpty(); }
};

// A backup file (JSON) or a sheet (CSV), told apart by what the file holds,
// not by its name.
DesignRead readDesign(const QByteArray &bytes, const QString &name);
DesignRead loadDesign(const QString &path);

// Each controller keeps its own address, baud rate and probe ID table: a
// station's identity, which a design never copies from one to another.
// The probes' table is compared and written only when asked for by name.
struct DesignScope
{
    bool includeProbes = false;
};

bool isIdentityRegister(quint16 reg, const DesignScope &scope = {});
// The design's registers a bus is checked against and written to.
QMap<quint16, quint16> designTarget(const Design &design, const DesignScope &scope = {});
// The identity settings the design holds and the bus leaves alone, by file key
// ("address", "baud", "id_table"), each once.
QList<QString> setAsideSettings(const Design &design, const DesignScope &scope = {});
