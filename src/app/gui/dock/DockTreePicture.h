#pragma once

#include <imgui.h>

#include <string>
#include <vector>

namespace Corvantis::GUI {

// What a dock tree's host drew in one frame (tab strips, splitter bars), kept so
// that a frame in which nothing the drawing depends on has changed copies it
// instead of drawing every strip and bar again: the strips are most of the
// host's cost, and most frames change none of them.
//
// The caller describes everything the drawing depends on in a key (a byte
// string); a picture is only drawn again under the same key, into a draw list in
// the same state as when it was taken.
class DockTreePicture {
public:
    // Notes the draw list's state before the tree is drawn into it.
    void BeginRecording(const ImDrawList& drawList);
    // Keeps what was drawn since BeginRecording under the key, when it all went
    // into the list's current draw command; a null key keeps nothing.
    void EndRecording(const ImDrawList& drawList, const std::string* key);
    // Puts the kept picture into the list when it was taken under this key with
    // the list as it is now. False, with nothing drawn, otherwise.
    //
    // A draw list starting a frame keeps the memory of its last one: when the
    // picture went into this list at this place in the last frame, its vertices
    // and indices are still there behind the list's end, and only the list's
    // counts move over them. Otherwise they are copied in.
    bool Replay(ImDrawList& drawList, const std::string& key);

private:
    struct State {
        int vertexCount = 0;
        int indexCount = 0;
        int commandCount = 0;
        unsigned int currentIndex = 0;
        ImDrawCmdHeader header{};

        static State Of(const ImDrawList& drawList);
        bool operator==(const State& other) const;
    };

    // Where the picture went last: the list, its buffers then, and the frame.
    struct Placement {
        const ImDrawList* drawList = nullptr;
        const ImDrawVert* vertices = nullptr;
        const ImDrawIdx* indices = nullptr;
        int frame = -1;
    };

    void notePlacement(const ImDrawList& drawList);
    bool stillInPlace(const ImDrawList& drawList) const;

    State recording;
    State start;
    Placement placement;
    bool kept = false;
    std::string key;
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
};

} // namespace Corvantis::GUI
