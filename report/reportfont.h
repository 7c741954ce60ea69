#pragma once

#include <QFont>

// A font with Chinese glyphs, named outright: Qt's fallback would pick a
// font per glyph, and the PDF would depend on the machine's fallback list.
QFont reportFont();
