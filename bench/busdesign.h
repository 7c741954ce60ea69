#pragma once

// One design on a bus of twelve controllers, simulated with replies paced
// at 9600 baud: a check of every station, and an apply to factory
// controllers, each against the wire time of the frames it needed. Prints
// the rows; false when a line could not be set up or a run fell short.
bool benchBusDesign();
