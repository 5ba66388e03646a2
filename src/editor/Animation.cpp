/*
 * Edits an animation driver that the window owns. A draggable bar divides the window into a top
 * section and a timeline. The top section holds a node view, with one node per sequence file of
 * the driver and user-drawn links, next to Preview and Inspector panels. The timeline works on
 * copies: sequenceList holds readable copies of the driver's sequences, and currentSequence holds
 * a further copy of the chosen one, which playback, the duration field and the ruler change. A
 * duration edit is written to the file when the field is released, then copied back into matching
 * entries of sequenceList and the driver.
 */
#include "editor/Animation.h"

#include "app/Application.h"
#include "app/FrameScheduler.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/nodes/Context.h"
#include "scene/Entity.h"
#include "scene/assets/Registry.h"
#include "simulation/components/AnimationPlayer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace fs = std::filesystem;

namespace Corvantis::GUI {

using Corvantis::Animation::AnimationDriver;
using Corvantis::Animation::AnimationSequence;

namespace {

const ImVec4 Red(1.0f, 0.0f, 0.0f, 1.0f);
constexpr ImU32 SplitterLineColour = 0xC8969696;
constexpr ImU32 TickColour = 0xFFC8C8C8;
constexpr ImU32 PlayheadColour = 0xFF0000FF;
constexpr float SplitterHeight = 5.0f;
// Each end of a splitter's drawn line is pulled in this many pixels from the bar's ends.
constexpr float SplitterInset = 420.0f;
constexpr float TickHeight = 10.0f;
constexpr float LabelOffsetY = 12.0f;
// A fine ruler step is a tenth of a second; with 5 steps per label, fine labels fall every half
// second.
constexpr float FineStep = 0.1f;
constexpr int FineStepsPerLabel = 5;

// The node title of a sequence: its name without folders and last extension.
std::string titleOf(const AnimationSequence& sequence) { return fs::path(sequence.name).stem().string(); }

} // namespace

void Animation::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(960.0f, 640.0f), ImGuiCond_FirstUseEver);
    if (BeginWindow(Title, &open,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse)) {
        // Measured before the top section is laid out, so the bounds come from the full content
        // height: at 600 px the top section stays between 100 and 500 px.
        const float available = ImGui::GetContentRegionAvail().y;
        drawTopSection(topSectionHeight);
        if (drawSplitter("PrimarySplitter", topSectionHeight, 100.0f, available - 100.0f))
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2.0f);
        drawTimeline();
    }
    EndWindow(Title);
}

bool Animation::TakeDriverFrom(Entity& entity)
{
    auto* player = entity.GetComponent<ECS::AnimationPlayer>();
    // When the entity has no player, or its player holds no driver, the window keeps the driver it
    // had.
    if (player == nullptr || !player->driver)
        return false;
    SetDriver(player->TakeDriver());
    return true;
}

void Animation::SetDriver(std::unique_ptr<AnimationDriver> newDriver)
{
    driver = std::move(newDriver);
    // Everything tied to the previous driver is dropped first, so a null driver leaves an empty
    // window. nextNodeId and nextLinkId keep counting, so ids are not reused.
    nodes.clear();
    links.clear();
    currentSequence.reset();
    sequenceList.clear();
    selectedIndex = 0;
    playing = false;
    playbackTime = 0.0f;
    problem.clear();
    if (!driver)
        return;
    refreshSequenceList();
    const auto& currentKey = driver->data.currentSequence;
    // Only a non-empty current key selects anything; if several listed sequences share that name,
    // the last one is chosen. With no match, currentSequence stays empty.
    for (std::size_t index = 0; index < sequenceList.size(); ++index) {
        if (!currentKey.empty() && sequenceList[index]->name == currentKey)
            selectSequence(static_cast<int>(index));
    }
}

void Animation::drawTopSection(float height)
{
    const float available = ImGui::GetContentRegionAvail().y;
    // available is read before the child begins, and it bounds the Preview/Inspector splitter
    // below.
    ImGui::BeginChild("TopSection", ImVec2(0.0f, height), true);
    ImGui::Columns(2, "TopColumns", true);
    if (ImGui::IsWindowAppearing())
        ImGui::SetColumnOffset(1, ImGui::GetWindowContentRegionWidth() * 0.7f);

    ImGui::BeginChild("NodeView", ImVec2(0.0f, 0.0f), true);
    drawNodeView();
    ImGui::EndChild();

    ImGui::NextColumn();
    rightColumnWidth = ImGui::GetContentRegionAvail().x;
    ImGui::BeginChild("TopRightDock", ImVec2(rightColumnWidth, 0.0f), true);
    ImGui::BeginChild("Preview", ImVec2(0.0f, previewHeight), true);
    ImGui::TextUnformatted("Preview");
    ImGui::Separator();
    ImGui::EndChild();
    if (drawSplitter("RightDockSplitter", previewHeight, 50.0f, available - 50.0f))
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 2.0f);
    ImGui::BeginChild("Inspector", ImVec2(0.0f, 0.0f), true);
    ImGui::TextUnformatted("Inspector");
    ImGui::Separator();
    ImGui::EndChild();
    ImGui::EndChild();

    ImGui::Columns(1);
    ImGui::EndChild();
}

bool Animation::drawSplitter(const char* id, float& size, float minimum, float maximum)
{
    // The ID scope keeps the "##Splitter" buttons of the two splitters apart.
    ImGui::PushID(id);
    // The bar spans the available width, at least 1 px, because ImGui rejects a zero-sized
    // invisible button.
    ImGui::InvisibleButton("##Splitter", ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.0f), SplitterHeight));
    const ImRect bar(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    const float middle = (bar.Min.y + bar.Max.y) * 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(bar.Min.x + SplitterInset, middle),
                                        ImVec2(bar.Max.x - SplitterInset, middle), SplitterLineColour, 1.0f);
    const bool held = ImGui::IsItemActive();
    if (ImGui::IsItemHovered() || held)
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    if (held) {
        // Dragging adds the pointer's vertical movement: a size of 300 dragged 15 px down becomes
        // 315, and is then clamped.
        size += ImGui::GetIO().MouseDelta.y;
        if (size > maximum)
            size = maximum;
        else if (size < minimum)
            size = minimum;
    }
    ImGui::PopID();
    return held;
}

void Animation::drawNodeView()
{
    ImGui::TextUnformatted("Node View");
    ImGui::Separator();
    // Nodes are added before drawing, so a sequence added to the driver shows up in the same
    // frame.
    addNodes();
    Nodes::Context* context = Nodes::Context::Current();
    // Without a current node context the editor is not drawn at all.
    if (nodes.empty() || context == nullptr) {
        ImGui::TextUnformatted("No nodes created.");
        return;
    }
    Nodes::Editor& editor = context->editor;
    editor.Begin("NodeEditor");
    for (const Node& node : nodes) {
        editor.BeginNode(node.id);
        editor.BeginTitleBar();
        ImGui::TextUnformatted(node.title.c_str());
        editor.EndTitleBar();
        // Pin ids derive from the node id: node 3 has input pin 6 and output pin 7, so dividing a
        // pin id by 2 gives back its node.
        editor.BeginInputPin(2 * node.id);
        ImGui::TextUnformatted("In");
        editor.EndPin();
        editor.BeginOutputPin(2 * node.id + 1);
        ImGui::TextUnformatted("Out");
        editor.EndPin();
        editor.EndNode();
    }
    for (const Link& link : links)
        editor.Link(link.id, 2 * link.startNode + 1, 2 * link.endNode);
    editor.End();
    // Link changes reported by the editor are applied after this frame's nodes and links were
    // drawn, so they appear on the next frame.
    applyLinkEvents(editor);
}

void Animation::addNodes()
{
    if (!driver)
        return;
    for (const auto& [key, sequence] : driver->sequences) {
        const fs::path& path = sequence->GetFilePath();
        // Nodes are matched by file path, so each file gets one node. Nodes are never removed
        // here, even when the driver drops a sequence; only SetDriver clears them.
        const bool shown = std::any_of(nodes.begin(), nodes.end(), [&](const Node& node) { return node.path == path; });
        if (!shown)
            nodes.push_back({nextNodeId++, titleOf(*sequence), path});
    }
}

void Animation::applyLinkEvents(const Nodes::Editor& editor)
{
    if (const auto ends = editor.CreatedLink()) {
        // Pins map back to nodes: a link from pin 7 to pin 4 runs from node 3 to node 2. This id
        // is unused; a stored link gets a fresh one.
        const Link link{0, ends->startPin / 2, ends->endPin / 2};
        const bool known = std::any_of(links.begin(), links.end(), [&](const Link& other) {
            return other.startNode == link.startNode && other.endNode == link.endNode;
        });
        // Self-links and repeats of an existing start/end pair are refused. The reverse pair, 2 to
        // 3 after 3 to 2, is still accepted.
        if (link.startNode != link.endNode && !known)
            links.push_back({nextLinkId++, link.startNode, link.endNode});
    }
    for (int destroyed : editor.DestroyedLinks())
        std::erase_if(links, [destroyed](const Link& link) { return link.id == destroyed; });
}

void Animation::drawTimeline()
{
    ImGui::TextUnformatted("Timeline");
    ImGui::Separator();
    if (!driver) {
        ImGui::TextColored(Red, "No animation driver found, select a entity with an animator component with a driver");
        return;
    }
    if (!problem.empty())
        ImGui::TextColored(Red, "%s", problem.c_str());

    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetNextItemWidth(width * 0.7f);
    drawSequenceList();
    ImGui::SameLine();
    // The zoom slider takes the remaining 30% less one item spacing, with a floor of 1 px.
    ImGui::SetNextItemWidth(std::max(width * 0.3f - ImGui::GetStyle().ItemSpacing.x, 1.0f));
    ImGui::SliderFloat("##ZoomSlider", &zoom, 0.1f, 20.0f, "Zoom: %.1fx");
    // Called every frame, because the file dialog is shown and answered over many frames.
    drawCreateDialog();

    // The horizontal scrollbar lets a ruler wider than the pane, at high zoom or with a long
    // duration, be scrolled.
    ImGui::BeginChild("Timeline", ImVec2(0.0f, 0.0f), true, ImGuiWindowFlags_HorizontalScrollbar);
    if (currentSequence) {
        drawPlaybackBar(static_cast<float>(Application::Get().timing.GetDeltaTime()));
        ImGui::SameLine();
        drawDurationField();
        drawTimeRuler();
    }
    ImGui::EndChild();
}

void Animation::drawSequenceList()
{
    // selectedIndex can be out of range, such as 0 with an empty list, so it is checked before
    // use.
    const bool inList = selectedIndex >= 0 && selectedIndex < static_cast<int>(sequenceList.size());
    const std::string preview = inList ? sequenceList[selectedIndex]->name : "No Animations available";
    if (!ImGui::BeginCombo("##SequenceSelector", preview.c_str()))
        return;
    // Files may have come or gone since the list was last looked at.
    if (ImGui::IsWindowAppearing())
        refreshSequenceList();
    for (std::size_t index = 0; index < sequenceList.size(); ++index) {
        const bool selected = static_cast<int>(index) == selectedIndex;
        // Index-based IDs keep two entries with the same name apart.
        ImGui::PushID(static_cast<int>(index));
        if (ImGui::Selectable(sequenceList[index]->name.c_str(), selected))
            selectSequence(static_cast<int>(index));
        if (selected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    if (ImGui::Selectable(ICON_CI_ADD "Create Animation")) {
        FileDialog::Config config = GuiManager::Get().MakeFileDialogConfig("", FileDialog::FlagModal);
        config.mode = FileDialog::Mode::SaveFile;
        FileDialog::Get().Open(CreateDialogKey, "Create New Animation", ".animseq", config);
    }
    ImGui::EndCombo();
}

void Animation::drawCreateDialog()
{
    FileDialog& dialog = FileDialog::Get();
    // The result is read only when Display returns true. The dialog is then closed either way, and
    // a path is used only when IsOk holds.
    if (!dialog.Display(CreateDialogKey))
        return;
    const fs::path chosen = dialog.IsOk() ? fs::path(dialog.GetFilePathName()) : fs::path();
    dialog.Close();
    if (!chosen.empty())
        createAnimation(chosen);
}

void Animation::createAnimation(const fs::path& chosen)
{
    fs::path file = chosen;
    // "walk" becomes "walk.animseq" with the key "walk". "walk.anim" keeps its own extension for
    // the file that is written, while its key is "walk" and its fileName is "walk.animseq".
    if (!file.has_extension())
        file += ".animseq";
    const std::string key = file.stem().string();
    const std::string fileName = fs::path(file.filename()).replace_extension(".animseq").string();
    spdlog::debug("Creating new animation: {}", key);

    auto sequence = std::make_shared<AnimationSequence>(file, fileName);
    // If the sequence file cannot be written, nothing is listed or added to the driver.
    if (!sequence->Save()) {
        problem = "The animation could not be written to " + file.string() + ": see the log.";
        return;
    }
    // The list gets its own copy and it is selected at once; the driver keeps the shared original.
    sequenceList.push_back(std::make_unique<AnimationSequence>(*sequence));
    selectSequence(static_cast<int>(sequenceList.size()) - 1);
    driver->AddSequence(key, std::move(sequence));
    problem = driver->Save()
        ? std::string()
        : "The driver could not be written to " + driver->GetFilePath().string() + ": see the log.";
}

void Animation::refreshSequenceList()
{
    // Needs a driver: SetDriver returns before calling this when the driver is null, and the combo
    // that also calls it is drawn only when a driver exists.
    sequenceList.clear();
    // Reading a sequence registers it: the registry file is written once at most.
    const Project::Assets::Registry::Batch registrations;
    for (const auto& [key, stored] : driver->data.sequences) {
        // Sequences for which ReadSequence returns nothing are left out of the list.
        if (auto sequence = AnimationDriver::ReadSequence(key, stored, false))
            sequenceList.push_back(std::move(sequence));
    }
    // The chosen sequence keeps its place in the list, by its file.
    selectedIndex = 0;
    // If the chosen file is no longer listed, the index falls back to 0 while currentSequence is
    // kept.
    for (std::size_t index = 0; currentSequence && index < sequenceList.size(); ++index) {
        if (sequenceList[index]->GetFilePath() == currentSequence->GetFilePath())
            selectedIndex = static_cast<int>(index);
    }
}

void Animation::selectSequence(int index)
{
    selectedIndex = index;
    // Copies the listed sequence, so playback and duration edits change only the copy until it is
    // saved. A pending unsaved duration edit is dropped.
    currentSequence = std::make_unique<AnimationSequence>(*sequenceList[index]);
    playing = false;
    playbackTime = 0.0f;
    durationEdited = false;
}

void Animation::drawPlaybackBar(float dt)
{
    if (ImGui::Button(playing ? ICON_CI_ERROR " Stop" : ICON_CI_PLAY " Play")) {
        playing = !playing;
        // Play starts over from the end, Stop goes back to the start.
        if (!playing || playbackTime >= currentSequence->duration)
            playbackTime = 0.0f;
    }
    if (playing)
        AdvancePlayback(playbackTime, playing, dt, currentSequence->duration, currentSequence->loop);
    // The preview moves on in every frame while it plays.
    if (playing)
        Corvantis::FrameScheduler::Get().RequestFrame();
    ImGui::SameLine();
    ImGui::Text("Playback Time: %.2f / %.2f", playbackTime, currentSequence->duration);
}

void Animation::AdvancePlayback(float& time, bool& playing, float dt, float duration, bool loop)
{
    // Example: time 1.95, dt 0.1 and duration 2 give 2.05. Looping returns to 0 and drops the 0.05
    // left over; otherwise playback stops at 2. Reaching the duration exactly does not count as
    // past it.
    time += dt;
    if (time > duration) {
        if (loop) {
            time = 0.0f;
        } else {
            time = duration;
            playing = false;
        }
    }
}

void Animation::drawDurationField()
{
    float& duration = currentSequence->duration;
    const float before = duration;
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::InputFloat("##Duration", &duration, 0.1f, 3600.0f, "Duration: %.1fx")) {
        // No negative, infinite or unreadable lengths.
        duration = std::isfinite(duration) ? std::max(duration, 0.0f) : before;
        // Keeps the playhead within the new length: a time of 3 with a new duration of 2 becomes
        // 2. Typing -1 gives 0, and NaN restores the old value.
        playbackTime = std::min(playbackTime, duration);
        durationEdited = true;
    }
    // Written once the field is let go, not for every key typed.
    if (durationEdited && !ImGui::IsItemActive())
        saveCurrentSequence();
}

void Animation::saveCurrentSequence()
{
    // The flag is cleared before writing, so a failed write is not retried every frame; the next
    // edit tries again.
    durationEdited = false;
    if (!currentSequence->Save()) {
        problem = "The animation could not be written to " + currentSequence->GetFilePath().string() + ": see the log.";
        return;
    }
    problem.clear();
    // The other copies of the same file follow.
    for (auto& sequence : sequenceList) {
        // Copies are matched by file path, so every copy of this file, in the list and in the
        // driver, takes the new duration.
        if (sequence->GetFilePath() == currentSequence->GetFilePath())
            sequence->duration = currentSequence->duration;
    }
    for (auto& [key, sequence] : driver->sequences) {
        if (sequence->GetFilePath() == currentSequence->GetFilePath())
            sequence->duration = currentSequence->duration;
    }
}

std::vector<Animation::RulerTick> Animation::RulerTicks(float duration, float zoom, float fineZoom, float visibleFrom,
                                                        float visibleTo)
{
    // Fine example: zoom 2 with fineZoom 2 gives 0.1 s steps of 20 px, with "0ms", "500ms" and
    // "1000ms" on every fifth tick. Coarse example: zoom 1 gives 100 px steps labelled "0s", "1s"
    // and so on.
    const bool fine = zoom >= fineZoom;
    const double step = fine ? FineStep : 1.0;
    const int stepsPerLabel = fine ? FineStepsPerLabel : 1;
    const double stepPixels = step * PixelsPerSecond * zoom;
    std::vector<RulerTick> ticks;
    // A zero, negative or NaN step width, or a negative or non-finite duration, yields no ticks.
    if (!(stepPixels > 0.0) || !std::isfinite(duration) || duration < 0.0f)
        return ticks;
    // Whole steps, one past the duration; only those in view are made.
    const long last = static_cast<long>(std::floor(duration / step + 1e-4)) + 1;
    // Converts the visible range to tick indices: with 20 px steps, visibleFrom -50 and visibleTo
    // 410 give indices 0 to 21. The end is rounded up so a partly shown tick is kept.
    const long first = std::max(0L, static_cast<long>(std::floor(visibleFrom / stepPixels)));
    const long end = std::min(last, static_cast<long>(std::ceil(visibleTo / stepPixels)));
    for (long index = first; index <= end; ++index) {
        std::string label;
        if (index % stepsPerLabel == 0)
            label = fine ? std::to_string(index * 100) + "ms" : std::to_string(index) + "s";
        ticks.push_back({static_cast<float>(static_cast<double>(index) * stepPixels), std::move(label)});
    }
    return ticks;
}

float Animation::TimeAt(float x, float originX, float duration, float zoom)
{
    // At zoom 2, a pointer 250 px right of the origin reads 1.25 s. A zero zoom gives a non-finite
    // time, which is taken as 0, and a negative duration clamps the result to 0.
    const float time = (x - originX) / (PixelsPerSecond * zoom);
    return std::clamp(std::isfinite(time) ? time : 0.0f, 0.0f, std::max(duration, 0.0f));
}

void Animation::drawTimeRuler()
{
    const float duration = currentSequence->duration;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The clip rectangle, taken relative to the ruler origin, limits tick building to what is on
    // screen as the child scrolls.
    const ImVec2 clipMin = drawList->GetClipRectMin();
    const ImVec2 clipMax = drawList->GetClipRectMax();
    for (const RulerTick& tick :
         RulerTicks(duration, zoom, fineRulerZoom, clipMin.x - origin.x, clipMax.x - origin.x)) {
        const float x = origin.x + tick.x;
        drawList->AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + TickHeight), TickColour, 1.0f);
        if (!tick.label.empty())
            drawList->AddText(ImVec2(x + 2.0f, origin.y + LabelOffsetY), IM_COL32_WHITE, tick.label.c_str());
    }
    // The ruler takes the pointer: pressed or dragged on, it moves the playhead.
    const float width = std::max(duration * PixelsPerSecond * zoom, 1.0f);
    // The button is at least 1 px wide, so a zero duration still gives a usable button; its width
    // is what the child scrolls over.
    ImGui::InvisibleButton("##Ruler", ImVec2(width, RulerHeight));
    // While the button is held, the playhead follows the pointer, clamped by TimeAt to [0,
    // duration], even during playback.
    if (ImGui::IsItemActive())
        playbackTime = TimeAt(ImGui::GetIO().MousePos.x, origin.x, duration, zoom);
    drawPlayhead(origin);
}

void Animation::drawPlayhead(ImVec2 rulerOrigin)
{
    // The cursor now sits below the ruler's button, so the line rises over the ruler and the
    // handle hangs below it.
    const ImVec2 origin(rulerOrigin.x, ImGui::GetCursorScreenPos().y);
    const float x = origin.x + playbackTime * PixelsPerSecond * zoom;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddLine(ImVec2(x, origin.y - RulerHeight), ImVec2(x, origin.y), PlayheadColour, 2.0f);
    drawList->AddRectFilled(ImVec2(x - 5.0f, origin.y), ImVec2(x + 5.0f, origin.y + playheadHandleHeight),
                            PlayheadColour);
    // Reserves the handle's height in the layout, since shapes on the draw list take up no space.
    ImGui::Dummy(ImVec2(1.0f, playheadHandleHeight));
}

} // namespace Corvantis::GUI
