// The game's start as the program makes it, for fixtures: the app's components registered, the
// start scene loaded, and frames run until the home screen is up (its template arrives in a later
// frame).
#pragma once

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "program/注册组件.h"
#include "ui/UI.h"

namespace testsupport {

inline ::testing::AssertionResult startTheGame(eng::Engine& e) {
    注册应用组件(e.registry());
    if (!e.loadSceneNow("开始")) return ::testing::AssertionFailure() << "no start scene";
    auto home = [] { return UI::单例().获取面板<面板>("UI/首页/首页"); };
    for (int i = 0; i < 10 && !home(); ++i)
        e.frame();
    if (!home()) return ::testing::AssertionFailure() << "the home screen did not come up";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
