#pragma once
// Command strings for code outside the engine: a command such as "*05045#" is
// typed key by key into a port's programming session, and the display line
// the session leaves is the answer. Writes go through port 1, reads through
// port 129. Form-built write commands pass NormalizeCommand first.

#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr unsigned kCommandWritePort = 1;
inline constexpr unsigned kCommandReadPort = 129;
// A command is at most 63 characters; its buffer holds 64 with the NUL.
inline constexpr std::size_t kCommandBufferSize = 64;

// Types every character of `command` as one key into the session of port code
// `port` (1..132); the current port and the key source port are left as they
// were. Answers the port's display line: its 27 cells up to the first zero
// byte, a view into the port's record that stays valid until the next key is
// typed into that port. No line when the session shows the error line "--P"
// (the handler refused the input) or the port is outside 1..132; "--P" within
// a line's data is no refusal. A line "--c" (the value read back differs) is
// answered like any other.
std::optional<std::string_view> ExecuteCommand(unsigned port, std::string_view command);

// Adapts a form-built write command to the entry rules of a few program
// numbers, in place, and makes the key assignment of 030 (which the engine's
// 030 handler only checks). `command` is a NUL-ended text in a writable buffer
// of at least kCommandBufferSize characters; a command longer than 63
// characters is left as it is. Answers 0.
int NormalizeCommand(char* command);
