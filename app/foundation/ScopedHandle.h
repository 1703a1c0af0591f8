#pragma once
// Small owners of Windows handles: each closes what it holds exactly once.
#include <windows.h>

#include <io.h>

#include <utility>

template <typename T, typename Traits> class CScopedHandleT {
public:
    CScopedHandleT() = default;
    explicit CScopedHandleT(T handle)
        : m_handle(handle)
    {
    }
    ~CScopedHandleT() { Reset(); }
    CScopedHandleT(const CScopedHandleT&) = delete;
    CScopedHandleT& operator=(const CScopedHandleT&) = delete;
    CScopedHandleT(CScopedHandleT&& other) noexcept
        : m_handle(other.Release())
    {
    }
    CScopedHandleT& operator=(CScopedHandleT&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    T Get() const { return m_handle; }
    bool IsValid() const { return Traits::IsValid(m_handle); }
    explicit operator bool() const { return IsValid(); }
    T Release() { return std::exchange(m_handle, Traits::Invalid()); }
    void Reset(T handle = Traits::Invalid())
    {
        if (Traits::IsValid(m_handle))
            Traits::Close(m_handle);
        m_handle = handle;
    }
    // For APIs that return a handle through an out-parameter; closes the old one first.
    T* Receive()
    {
        Reset();
        return &m_handle;
    }

private:
    T m_handle = Traits::Invalid();
};

struct KernelHandleTraits { // handles whose "none" is null: events, threads, processes
    static HANDLE Invalid() { return nullptr; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};

struct FileHandleTraits { // CreateFileW and snapshots, whose "none" is INVALID_HANDLE_VALUE
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};

struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::FindClose(h); }
};

struct ModuleHandleTraits {
    static HMODULE Invalid() { return nullptr; }
    static bool IsValid(HMODULE h) { return h != nullptr; }
    static void Close(HMODULE h) { ::FreeLibrary(h); }
};

using CScopedHandle = CScopedHandleT<HANDLE, KernelHandleTraits>;
using CScopedFile = CScopedHandleT<HANDLE, FileHandleTraits>;
using CScopedFind = CScopedHandleT<HANDLE, FindHandleTraits>;
using CScopedModule = CScopedHandleT<HMODULE, ModuleHandleTraits>;

// Owner of one COM interface pointer: releases it exactly once.
template <typename T> class CScopedComPtr {
public:
    CScopedComPtr() = default;
    ~CScopedComPtr() { Reset(); }
    CScopedComPtr(const CScopedComPtr&) = delete;
    CScopedComPtr& operator=(const CScopedComPtr&) = delete;
    CScopedComPtr(CScopedComPtr&& other) noexcept
        : m_pointer(other.Detach())
    {
    }
    CScopedComPtr& operator=(CScopedComPtr&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // Gives up ownership without releasing.
    T* Detach() { return std::exchange(m_pointer, nullptr); }
    void Reset(T* pointer = nullptr)
    {
        if (m_pointer != nullptr)
            m_pointer->Release();
        m_pointer = pointer;
    }
    // For APIs that return an interface through an out-parameter; releases the old one first.
    T** Receive()
    {
        Reset();
        return &m_pointer;
    }

private:
    T* m_pointer = nullptr;
};

// Closes a C runtime file descriptor exactly once.
class CScopedFd {
public:
    CScopedFd() = default;
    ~CScopedFd() { Close(); }
    CScopedFd(const CScopedFd&) = delete;
    CScopedFd& operator=(const CScopedFd&) = delete;
    int* Receive() { return &m_fd; }
    int Get() const { return m_fd; }
    int Close()
    {
        int result = 0;
        if (m_fd != -1)
            result = _close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd = -1;
};
