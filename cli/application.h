#pragma once

#include <QCoreApplication>

#include <memory>

// The application qv27ctl runs in, chosen from its arguments before it
// exists: report paints text into a PDF, which takes a QGuiApplication (on
// the offscreen platform, so that no display is needed); every other command
// runs on a QCoreApplication and loads no platform at all.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);
