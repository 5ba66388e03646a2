#pragma once

#include <functional>

namespace Corvantis::Platform {

// What the editor does when its connection to the X server is lost: the server
// ended, or another program had the editor's connection closed (as xkill does).
// Xlib then calls the process's I/O error handler and, by default, ends the
// process at once, taking every edit made since the last store with it. This
// handler logs why the editor ends, has the editor's last words run (storing what
// it keeps, to files only: nothing may ask the display any more) and ends the
// process with exit code 1. It never returns to Xlib, so no X or OpenGL call of the
// editor's follows the loss on the thread that found it.
//
// The last words run on the main thread only, and at most once: what they store
// (the scenes, their files' stamps, the settings) belongs to the main thread, which
// may be in the middle of changing it while another thread (a thumbnail loader
// making its context current) finds the loss. Such a thread records the loss, gives
// Xlib's display lock back (else the main thread's next X call would wait for it for
// ever) and waits there for good; the main thread's X calls fail from then on
// without a word, and it speaks the last words at its next EndIfLost.
class XConnectionLoss {
public:
    // Makes it the process's I/O error handler, and the calling thread the one the
    // last words run on; before the first connection to the X server opens. Main
    // thread.
    static void Install();

    // What is run once the loss is logged and before the process ends; replaces any
    // given before. Main thread, before or after Install.
    static void SetLastWords(std::function<void()> lastWords);

    // The editor has stored what it keeps on its own (its stop sequence): the last
    // words are taken back, so that a loss found afterwards (in the window's
    // teardown, say) ends the process without storing a second time. Main thread.
    static void TakeBackLastWords();

    // Polled by the main thread where it may stop (between frames, in waits): when
    // another thread found the loss, speaks the last words here and ends the
    // process; otherwise returns at once. Main thread.
    static void EndIfLost();

    // True from the moment the loss was found: code that would ask the display
    // anything must not. Any thread.
    static bool Lost();
};

} // namespace Corvantis::Platform
