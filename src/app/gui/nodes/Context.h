#pragma once

#include "app/gui/nodes/Editor.h"
#include "app/gui/nodes/Style.h"

namespace Corvantis::GUI::Nodes {

// The node editor's state for one user interface: its style and the editor the
// editor windows draw into. Made and destroyed together with the GUI context, so
// a restart of the user interface starts with a fresh view.
class Context {
public:
    // Makes a context with the dark style the current one, replacing (and
    // destroying) any current one.
    static Context& Create();
    static void Destroy();
    // Null between Destroy and the next Create.
    static Context* Current();

    Context() : editor(style) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Style style = Style::Dark();
    Editor editor;
};

} // namespace Corvantis::GUI::Nodes
