#include "foundation/MessageSink.h"

#include <mutex>

namespace {

std::mutex g_sinkLock;
MessageBoxSink g_sink;

} // namespace

MessageBoxSink SetAppMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    MessageBoxSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT type)
{
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        sink = g_sink;
    }
    // Called outside the lock: a box runs a message loop of its own.
    if (sink)
        return sink(text, caption, type);
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}
