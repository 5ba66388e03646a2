#pragma once

#include <string>

struct _XDisplay;

// A small mapped top-level window of the test's own on an X server, made on a
// connection of its own: something to look at or watch that the test destroys
// when it chooses, as a program under test may destroy its windows.
class TinyWindow {
public:
    TinyWindow(const std::string& displayName, const std::string& title);
    // Destroys the window unless Destroy did.
    ~TinyWindow();
    TinyWindow(const TinyWindow&) = delete;
    TinyWindow& operator=(const TinyWindow&) = delete;

    // False when the display could not be reached.
    bool Ok() const { return id != 0; }
    unsigned long Id() const { return id; }
    // Once it returns, the server has destroyed the window.
    void Destroy();

private:
    _XDisplay* display = nullptr;
    unsigned long id = 0;
    bool destroyed = false;
};
