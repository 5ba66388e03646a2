#pragma once

#include <functional>

// Runs the body in a new run of this test program (the test framework's
// re-executing death test), so that it meets the process as start-up does:
// process-wide objects not yet made, libraries not yet set up (the audio library
// reads its configuration once per process). The test fails when the body fails
// there. For tests about what happens first in a process, which must not depend
// on the whole program running one test per process.
void RunInFreshProcess(const std::function<void()>& body);
