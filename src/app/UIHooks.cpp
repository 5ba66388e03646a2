/*
 * Keeps one process-wide table of draw hooks keyed by window-title patterns. Registering adds to
 * the pre or post list. The first run for a window name matches every pattern against that name
 * and caches the combined hooks, and later runs for that name reuse the cache without matching
 * again. The current window name lives in the same state but has nothing to do with hooks.
 */
#include "app/UIHooks.h"

#include <regex>
#include <spdlog/spdlog.h>

UIHooks::State& UIHooks::state()
{
    // A function-local static, built on first use, so hooks registered from other static
    // initialisers still find it ready.
    static State instance;
    return instance;
}

bool UIHooks::registerHook(std::vector<PatternHooks>& patterns, const char* pattern, Hook hook)
{
    if (pattern == nullptr || !hook) {
        spdlog::error("Refusing to register a draw hook without a pattern or function");
        return false;
    }
    // A pattern registered a second time adds its hook to the entry already there, so each
    // distinct pattern text is matched only once.
    for (auto& entry : patterns) {
        if (entry.pattern == pattern) {
            entry.hooks.push_back(std::move(hook));
            return true;
        }
    }
    patterns.push_back({pattern, {std::move(hook)}});
    return true;
}

bool UIHooks::RegisterPreDrawHook(const char* pattern, Hook hook)
{
    return registerHook(state().prePatterns, pattern, std::move(hook));
}

bool UIHooks::RegisterPostDrawHook(const char* pattern, Hook hook)
{
    return registerHook(state().postPatterns, pattern, std::move(hook));
}

std::vector<UIHooks::Hook> UIHooks::collectMatching(const std::vector<PatternHooks>& patterns,
                                                    const std::string& windowName)
{
    // Every matching pattern contributes, in registration order, so plugins that
    // hook the same window do not drop each other's hooks.
    std::vector<Hook> hooks;
    for (const auto& entry : patterns) {
        try {
            // Compiled on each resolution. A bad pattern is logged and skipped, and the window
            // still gets the hooks of the other patterns.
            const std::regex expression(entry.pattern);
            if (std::regex_match(windowName, expression))
                hooks.insert(hooks.end(), entry.hooks.begin(), entry.hooks.end());
        } catch (const std::regex_error& error) {
            spdlog::error("Invalid regex: {}", error.what());
        }
    }
    return hooks;
}

void UIHooks::resolve(const std::string& windowName)
{
    State& s = state();
    s.resolvedPre[windowName] = collectMatching(s.prePatterns, windowName);
    s.resolvedPost[windowName] = collectMatching(s.postPatterns, windowName);
    // A name that matches no pattern is marked too, so it is not matched again.
    s.resolvedNames[windowName] = true;
}

bool UIHooks::isResolved(const std::string& windowName)
{
    const auto found = state().resolvedNames.find(windowName);
    return found != state().resolvedNames.end() && found->second;
}

void UIHooks::run(std::unordered_map<std::string, std::vector<Hook>>& resolved, const std::string& windowName)
{
    if (!isResolved(windowName))
        resolve(windowName);
    // A copy: a hook may draw a window of its own, which resolves a new name.
    const std::vector<Hook> hooks = resolved[windowName];
    for (const auto& hook : hooks)
        hook();
}

void UIHooks::RunPreDrawHooks(const std::string& windowName) { run(state().resolvedPre, windowName); }

void UIHooks::RunPostDrawHooks(const std::string& windowName) { run(state().resolvedPost, windowName); }

void UIHooks::SetCurrentWindow(const std::string& windowName)
{
    std::string ascii;
    ascii.reserve(windowName.size());
    for (const char c : windowName) {
        const auto byte = static_cast<unsigned char>(c);
        // Drops NUL and every byte of a multi-byte character, so a title that starts with an icon
        // glyph keeps only its ASCII text.
        if (byte != 0 && byte < 128)
            ascii.push_back(c);
    }
    state().currentWindow = std::move(ascii);
}

const char* UIHooks::GetCurrentWindow() { return state().currentWindow.c_str(); }

void UIHooks::ResetForTesting() { state() = State{}; }
