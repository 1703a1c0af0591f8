#pragma once
// Which texts from pages and from the service the main frame opens, and how:
// only absolute web addresses go to the browser (a path, a share or another
// scheme would start a program), and a readme names either a web address or
// a file that is run as a program command.
#include <string>

// An absolute http:// or https:// address (scheme without case).
bool IsWebAddress(const std::wstring& address);

enum EReadmeKind {
    README_WEB, // open in the browser
    README_COMMAND, // run as a program command
};

// The readme text as the page gives it: "file://" and the rest after those
// seven characters is a command; an http or https address is opened; any
// other text is a command as it stands. target receives what to open or run.
EReadmeKind ClassifyReadme(const std::wstring& text, std::wstring& target);
