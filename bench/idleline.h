#pragma once

// Lets the event loop run 5 ms with nothing sent: longer than the 3.5
// characters of silence our requests keep at 9600 baud (4.0 ms), which
// libmodbus does not keep. A technician's press comes after an idle line;
// rows that time a request start on one, so that they compare what the
// request costs and not that silence.
void waitIdleLine();
