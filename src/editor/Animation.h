#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "simulation/animation/AnimationDriver.h"
#include "simulation/animation/AnimationSequence.h"

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Entity;

namespace Corvantis::GUI {

namespace Nodes {
class Editor;
}

// The editor for 2D animation. For the driver it holds it shows a node per
// sequence with links the user draws between them, and below a timeline: the
// driver's sequences with "Create Animation", a zoom slider and, for the chosen
// sequence, play/stop with the playback time, its duration, a time ruler and a
// playhead that follows the pointer on the ruler. The window gets its driver
// from the hierarchy (TakeDriverFrom). Edits are written at once: a new sequence
// and the driver that lists it, and a changed duration into its sequence file.
// Nothing here touches the asset registry file unless a record really changed.
// Main thread only; owned by the window manager for the whole run.
class Animation : public Window {
public:
    static constexpr const char* Title = ICON_CI_DEVICE_CAMERA_VIDEO " Animation";
    static constexpr const char* CreateDialogKey = "CreateAnimation";
    // A second of the timeline at zoom 1.
    static constexpr float PixelsPerSecond = 100.0f;
    static constexpr float RulerHeight = 30.0f;

    // A node of the node view: its input pin is 2 * id, its output pin 2 * id + 1.
    struct Node {
        int id;
        std::string title;
        // The sequence file the node stands for.
        std::filesystem::path path;
    };
    // Drawn from the start node's output pin to the end node's input pin.
    struct Link {
        int id;
        int startNode;
        int endNode;

        bool operator==(const Link&) const = default;
    };
    // A tick of the time ruler, x in pixels from the ruler's left end; the label
    // is empty for ticks without one.
    struct RulerTick {
        float x;
        std::string label;

        bool operator==(const RulerTick&) const = default;
    };

    Animation() : Window(false) {}

    void Draw() override;

    // The hand-over from the hierarchy: takes the driver of the entity's first
    // animation player, if it holds one, in place of the driver held before
    // (which is destroyed). False, changing nothing, when there is none.
    bool TakeDriverFrom(Entity& entity);
    // Edits this driver from now on (null: none). The node view starts afresh
    // and the driver's current sequence, if it has a usable one, is chosen.
    void SetDriver(std::unique_ptr<Corvantis::Animation::AnimationDriver> newDriver);

    // The ticks of a ruler for a duration in seconds at a zoom, up to one step past
    // the duration, limited to those between visibleFrom and visibleTo (pixels
    // from the ruler's left end). From fineZoom on, a tick comes every tenth of a
    // second with a label every half second in milliseconds; below it, a tick and
    // a label every second.
    static std::vector<RulerTick> RulerTicks(float duration, float zoom, float fineZoom, float visibleFrom,
                                             float visibleTo);
    // The time under a pointer x on a ruler whose left end is at originX, within
    // [0, duration].
    static float TimeAt(float x, float originX, float duration, float zoom);
    // One frame of playback: advances by dt; past the end it starts again when
    // looping, else it stops at the end.
    static void AdvancePlayback(float& time, bool& playing, float dt, float duration, bool loop);

    std::unique_ptr<Corvantis::Animation::AnimationDriver> driver;
    // The window's own copy of the chosen sequence.
    std::unique_ptr<Corvantis::Animation::AnimationSequence> currentSequence;
    std::vector<Node> nodes;
    std::vector<Link> links;
    float zoom = 1.0f;
    bool playing = false;
    float playbackTime = 0.0f;
    float fineRulerZoom = 2.0f;
    float playheadHandleHeight = 10.0f;
    // Node and link ids are never given twice while the window lives.
    int nextNodeId = 1;
    int nextLinkId = 1;
    float topSectionHeight = 300.0f;
    float previewHeight = 90.0f;
    float rightColumnWidth = 0.0f;
    // The driver's sequences whose files could be read, as of the last time the
    // list was opened or the driver changed.
    std::vector<std::unique_ptr<Corvantis::Animation::AnimationSequence>> sequenceList;
    int selectedIndex = 0;
    // Why the last write failed; shown above the timeline until the next one.
    std::string problem;

private:
    void drawTopSection(float height);
    // A horizontal bar that resizes `size` within [minimum, maximum] while it is
    // dragged; true while it is held.
    static bool drawSplitter(const char* id, float& size, float minimum, float maximum);
    void drawNodeView();
    void addNodes();
    void applyLinkEvents(const Nodes::Editor& editor);
    void drawTimeline();
    void drawSequenceList();
    void drawCreateDialog();
    void drawPlaybackBar(float dt);
    void drawDurationField();
    void drawTimeRuler();
    void drawPlayhead(ImVec2 rulerOrigin);
    void refreshSequenceList();
    void selectSequence(int index);
    void createAnimation(const std::filesystem::path& chosen);
    void saveCurrentSequence();

    bool durationEdited = false;
};

} // namespace Corvantis::GUI
