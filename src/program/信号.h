// The signals the game answers: SIGTERM, SIGINT, SIGHUP and SIGQUIT end it cleanly, as closing
// the window does (the frame loop sees the request at its next frame); SIGXFSZ is ignored, so a
// write over the file-size limit fails with EFBIG and is handled like a full disk.
#pragma once

// Installs the handlers; called once at start, before any window or sound device opens.
void 接管信号();
// The signal that asked the game to end, or 0.
int 收到的结束信号();
