#pragma once

#include <imgui.h>

#include <cstring>
#include <optional>
#include <type_traits>

namespace Corvantis::GUI {

// Drag-and-drop payloads holding one fixed-size record, copied whole into the GUI
// library's payload and out of it.
template <typename T>
class DragPayload {
    static_assert(std::is_trivially_copyable_v<T>, "payloads are copied as bytes");

public:
    // Call between BeginDragDropSource and EndDragDropSource.
    static void Set(const char* type, const T& data) { ImGui::SetDragDropPayload(type, &data, sizeof(T)); }

    // The record being dragged, when a drag of this type and size is under way.
    static std::optional<T> Peek(const char* type)
    {
        const ImGuiPayload* payload = ImGui::GetDragDropPayload();
        if (payload == nullptr || !payload->IsDataType(type) || payload->DataSize != static_cast<int>(sizeof(T)))
            return std::nullopt;
        T data;
        std::memcpy(&data, payload->Data, sizeof(T));
        return data;
    }
};

} // namespace Corvantis::GUI
