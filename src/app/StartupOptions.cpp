/*
 * Turns the command line into StartupOptions by scanning the arguments left to right. The argv
 * overload skips the program name and hands the rest to the vector overload.
 */
#include "app/StartupOptions.h"

namespace Corvantis {

namespace {
// Takes the argument after index i as the value, or none when there is none.
std::optional<std::string> takeValue(const std::vector<std::string>& arguments, std::size_t& i)
{
    // When the option is the last argument, its value becomes nullopt, which also clears any value
    // given earlier. Example: "--project a --project" leaves projectPath empty.
    if (i + 1 >= arguments.size())
        return std::nullopt;
    // Advancing i through the reference makes the caller's loop skip the value. For example,
    // "--scene --no-splash" takes "--no-splash" as the scene name.
    return arguments[++i];
}
} // namespace

StartupOptions StartupOptions::Parse(const std::vector<std::string>& arguments)
{
    StartupOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--same-dir-config")
            options.sameDirConfig = true;
        else if (argument == "--no-splash")
            options.noSplash = true;
        else if (argument == "--project")
            options.projectPath = takeValue(arguments, i);
        else if (argument == "--scene")
            options.sceneName = takeValue(arguments, i);
        else if (argument == "--hidden-tools-pane")
            options.showDebugMenu = true;
    }
    return options;
}

StartupOptions StartupOptions::Parse(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Parse(arguments);
}

} // namespace Corvantis
