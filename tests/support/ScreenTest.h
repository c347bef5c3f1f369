#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"
#include "support/UiHarness.h"
#include "ui/UIViewRoot.h"

// A test of screens as a rider meets them: a fresh data folder holding the asset bundles that
// the bundler packs from assets/, the resource facade with the built-in views of the assets folder,
// the bundle loader, and a screen root on a 1920 x 1080 display. Trace lines are collected.
// At the end the restart notice goes out, so no service outlives the test.
class ScreenTest : public EngineTest {
protected:
    ScreenTest() : ScreenTest(std::vector<std::filesystem::path>{}) {}
    // The extra folders are laid over a copy of assets/ before it is bundled, so a test can
    // bring templates of its own (with their bundle.json).
    explicit ScreenTest(const std::vector<std::filesystem::path>& extraAssets);
    ~ScreenTest() override;

    UIViewRoot& root() const { return *UIViewRoot::Instance(); }

    // Opens the screen and steps until it exists (templates from bundles come a frame later);
    // none when it could not be made.
    GameObject* Open(const std::string& branch, const std::string& name, int index = -1, bool reuse = false);
    template<typename T>
    T* OpenAs(const std::string& branch, const std::string& name, int index = -1, bool reuse = false) {
        GameObject* opened = Open(branch, name, index, reuse);
        return opened ? opened->GetComponent<T>() : nullptr;
    }

    // The top-most open screen of that name, or none.
    GameObject* Screen(const std::string& name) const;
    // The names of the open screens, bottom first; screens closing this frame are left out.
    std::vector<std::string> ScreenNames() const;

    // The harness operations on a screen by its name.
    testing::AssertionResult Tap(const std::string& screen, const std::string& path);
    testing::AssertionResult CanTap(const std::string& screen, const std::string& path);
    testing::AssertionResult Type(const std::string& screen, const std::string& path, const std::string& text);
    std::string TextOf(const std::string& screen, const std::string& path);
    bool IsShown(const std::string& screen, const std::string& path);

    // Trace lines since the start (or the last ClearTrace).
    const std::vector<std::string>& TraceLines() const { return traceLines; }
    bool Traced(const std::string& line) const;
    void ClearTrace() { traceLines.clear(); }

    TempDir data;

private:
    std::vector<std::string> traceLines;
};
