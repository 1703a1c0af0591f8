#pragma once
// Message boxes of the non-window libraries go through one replaceable sink,
// so that tests capture them instead of blocking on a box.
#include <windows.h>

#include <functional>
#include <string>

using MessageBoxSink = std::function<int(const std::wstring& text, const std::wstring& caption, UINT type)>;

// Installs a sink and returns the one it replaces; an empty sink restores the
// default, a MessageBoxW without owner window.
MessageBoxSink SetAppMessageBoxSink(MessageBoxSink sink);

// Shows the message through the current sink; returns what it returned.
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT type);
