#pragma once

// Finding controllers on a paced 9600 baud line in a child simulator: a lone
// controller at an unknown rate and station (qv27ctl find), against the wire
// time of the probes it needed; a scan of stations 1 to 247 with three
// controllers present, its probe wait timed at station 0, against the same
// scan with the usual probe wait.
bool benchFinding();
