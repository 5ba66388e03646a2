#pragma once

#include <iosfwd>
#include <string>

struct ImGuiStyle;

// Reads and writes the GUI style (colours, paddings, roundings, borders, ...) as
// the editor style file: one key and its values per line, the colours first in the
// order of the GUI library's colour enumeration. Works on the current GUI context.
//
// Files are written with this library version's colour table. A file whose
// "Color" lines run to index 61 was written with the newer version's table of 62
// colours (StyleColorMap): its colours are read by name into this version's places.
class EditorStyle {
public:
    // Applies the file to the current context's style; keys it does not know and
    // colour indices beyond the table are skipped. A missing file leaves the
    // style as it is and says so on standard error.
    void Load(const std::string& path);
    // Writes the current context's style, replacing the file.
    void Save(const std::string& path);

    // The same on any style and stream (numbers always in the classic locale).
    // Read returns the keys of values it refused because they lie outside the
    // field's sane range (colours outside 0 to 1, sizes the GUI library cannot
    // draw with); those fields keep their previous values.
    static std::string Read(std::istream& in, ImGuiStyle& style);
    static void Write(std::ostream& out, const ImGuiStyle& style);
};
