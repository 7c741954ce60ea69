#pragma once

#include <QFont>

// The window's typefaces are asked for by their Windows names, 宋体 (SimSun)
// and 楷体_GB2312, which technicians' screenshots and manuals show. Where
// those faces are missing, the nearest installed Ming, Kai or Hei faces stand
// in, so every Chinese caption still renders.
void installFontFallbacks();

QFont songFont(qreal points);
QFont kaiFont(qreal points);
