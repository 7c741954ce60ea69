#pragma once

// CPU time of this process over wall time while `requests` requests each
// wait their full 100 ms for a controller that never answers. The reference
// is bare 100 ms timer waits in an event loop, nothing else running.
bool benchIdleCpu(int requests);
