// Warms the asset store with what a screen will need, one asset per frame while another screen
// is idle, so that opening the screen (and the first sound it plays in that frame) does not wait
// for files to be read and decoded.
#pragma once

#include <string>
#include <vector>

struct 所需资源 {
    std::vector<std::string> 模板;  // templates (kept as prototypes; nothing is cloned)
    std::vector<std::string> 声音;  // audio clips
};

// Starts the warm-up on the frame hub; what is already loaded costs nothing.
void 预载(所需资源 资源);
