#pragma once

class QWidget;

// Builds every control of the main window on form, each named as in the
// window's design ("Command19", "T_ch", "LEDOO"), at its design position.
void buildForm1(QWidget *form);

// Design positions are in twips; at 96 dpi a pixel is 15 twips.
constexpr int twipsPerPixel = 15;
