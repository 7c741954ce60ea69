#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

enum class FileChoice : quint8 { SaveBackup, LoadBackup, CompareBackup, Design };

// Where the window asks for a backup file: the path chosen, or an empty text
// when the operator cancels. The program asks with a file dialog; tests give
// paths.
using FileChooser = std::function<QString(FileChoice choice, const QString &suggested)>;

// A file dialog for the backup files of qv27ctl, starting at `suggested`.
// Saving offers a PDF report and a CSV sheet besides the backup, loading a
// CSV sheet: the path's suffix says which.
QString chooseBackupFile(QWidget *parent, FileChoice choice, const QString &suggested);

// The path as typed, with `suffix` added when it has none ("bus" gives
// "bus.pcap"); empty stays empty.
QString withSuffixOf(const QString &path, const QString &suffix);
