#pragma once

// Registers the packaged fonts and makes "NotoSans" the application's font family: the
// packaged Noto Sans, with the system's Noto Sans CJK for Chinese text. Where the packaged
// files are absent (the tests link no resources), the system's Noto Sans stands in.
void useApplicationFonts();
