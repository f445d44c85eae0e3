#pragma once
// Starting the user's web browser.

#include <string>
#include <string_view>

namespace platform {

// The browser program to start: the program named by setting (a path, or a
// name looked up on the search path searchPath, as in $PATH) when that names
// an executable file; otherwise the first of the usual Debian launchers and
// browsers found on the search path. Empty when none is found.
std::string FindBrowser(std::string_view setting, std::string_view searchPath);

// Starts the browser found from the environment's BROWSER setting and PATH at
// url, as a process of its own that outlives this one. The url reaches the
// browser as its only argument, never through a shell, and must begin with
// "http://" or "https://". Answers whether a browser was started.
bool StartBrowser(const std::string& url);

}  // namespace platform
