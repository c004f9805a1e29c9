// The two tests, as the screens, the level select and the answer log name them.
#pragma once

enum class 测试种类 { 音感, 节奏感 };  // the pitch-sense test, the rhythm-sense test
