#pragma once

#include <memory>
#include <string>

// The text that editor windows with one title draw, captured with the GUI
// library's text capture from the window draw hooks (which run right after the
// window begins and right before it ends). Make it before the window is first
// drawn: the hooks of a title are looked up once.
class DrawnText {
public:
    explicit DrawnText(const std::string& windowTitle);

    // What the window drew the last time it was drawn, lines as laid out.
    const std::string& Text() const { return *text; }
    bool Contains(const std::string& part) const { return text->find(part) != std::string::npos; }

private:
    std::shared_ptr<std::string> text = std::make_shared<std::string>();
};
