#pragma once

#include "app/gui/Icons.h"
#include "app/gui/Window.h"
#include "editor/AboutLicensesSplitter.h"

#include <string>
#include <vector>

namespace Corvantis::GUI {

// The About window: name, tagline, logo, contributors and the build's commit on
// one tab, the licences of the libraries the editor is built with on the other.
class About : public Window {
public:
    static constexpr const char* Title = ICON_CI_INFO " About";
    static constexpr const char* LogoFile = "res/icons/logo/logo1920.png";

    About() : Window(false) {}

    void Draw() override;

    static const std::vector<std::string>& Contributors();

    AboutLicensesSplitter licensesSplitter;

private:
    void drawAboutTab();
    void drawLicensesTab();
    // Loads the logo once, when a GL context is current.
    void loadLogo();

    unsigned int logoTexture = 0;
    bool logoTried = false;
};

} // namespace Corvantis::GUI
