#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Lets plugins add widgets to editor windows they do not own: hooks are registered
// under a regular expression matched against the whole window title, and run right
// after the window begins (pre) and right before it ends (post).
class UIHooks {
public:
    using Hook = std::function<void()>;

    // Null hooks are refused (false).
    static bool RegisterPreDrawHook(const char* pattern, Hook hook);
    static bool RegisterPostDrawHook(const char* pattern, Hook hook);

    static void RunPreDrawHooks(const std::string& windowName);
    static void RunPostDrawHooks(const std::string& windowName);

    // Stores the focused window's name without its non-ASCII bytes (icon glyphs).
    static void SetCurrentWindow(const std::string& windowName);
    static const char* GetCurrentWindow();

    static bool isResolved(const std::string& windowName);

    // For tests: drop every hook and resolution.
    static void ResetForTesting();

private:
    struct PatternHooks {
        std::string pattern;
        std::vector<Hook> hooks;
    };
    struct State {
        // Patterns in registration order, each with its hooks in registration order.
        std::vector<PatternHooks> prePatterns;
        std::vector<PatternHooks> postPatterns;
        std::unordered_map<std::string, std::vector<Hook>> resolvedPre;
        std::unordered_map<std::string, std::vector<Hook>> resolvedPost;
        std::unordered_map<std::string, bool> resolvedNames;
        std::string currentWindow;
    };

    static State& state();
    static bool registerHook(std::vector<PatternHooks>& patterns, const char* pattern, Hook hook);
    static void resolve(const std::string& windowName);
    static std::vector<Hook> collectMatching(const std::vector<PatternHooks>& patterns, const std::string& windowName);
    static void run(std::unordered_map<std::string, std::vector<Hook>>& resolved, const std::string& windowName);
};
