#pragma once
// The progress messages that working code posts to a progress window, which
// it finds by caption. The value travels in wParam.

namespace ui {

inline constexpr unsigned WM_USER = 0x0400;

inline constexpr unsigned WM_PRG_SETPOS = WM_USER + 100;    // 0x464: position in percent
inline constexpr unsigned WM_PRG_SETSTART = WM_USER + 101;  // 0x465: start percent of the step
inline constexpr unsigned WM_PRG_SETEND = WM_USER + 102;    // 0x466: end percent of the step
inline constexpr unsigned WM_PRG_SETRANGE = WM_USER + 103;  // 0x467: amount the step covers
inline constexpr unsigned WM_PRG_STEP = WM_USER + 104;      // 0x468: amount of the step done

// Captions of the two progress windows.
inline constexpr const char* kTransferProgressCaption = "データ通信実行中";
inline constexpr const char* kFileProgressCaption = "ファイル作成中";

}  // namespace ui
