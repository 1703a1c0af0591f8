#include "foundation/Worker.h"

#include <process.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

const wchar_t kRelayClass[] = L"QlbWorkerRelay";

using RunRef = std::shared_ptr<CWorkerRun>;

// What CWorkerRun::Deliver hands to the relay: a message and the hand-over
// that comes before it. Lives on the worker's stack during the send.
struct SDelivery {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const std::function<void()>* handOver;
};

// A message of the relay itself, which no owner window defines.
UINT DeliveryMessage()
{
    static const UINT message = RegisterWindowMessageW(L"QlbWorkerDelivery");
    return message;
}

// Runs on the owner's thread: forwards a worker's message only while its run
// is current. The window owns a reference to its run (GWLP_USERDATA), given
// at creation and dropped when the window goes.
LRESULT CALLBACK RelayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RunRef* run = reinterpret_cast<RunRef*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const RunRef* given = static_cast<const RunRef*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new RunRef(*given)));
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete run;
    } else if (message >= WM_USER) {
        if (run == nullptr || (*run)->IsCancelled())
            return 0;
        if (message == DeliveryMessage()) {
            const SDelivery* delivery = reinterpret_cast<const SDelivery*>(lParam);
            try {
                (*delivery->handOver)();
            } catch (...) {
                return 0; // no exception leaves a window procedure
            }
            return SendMessageW((*run)->Owner(), delivery->message, delivery->wParam, delivery->lParam);
        }
        return SendMessageW((*run)->Owner(), message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterRelayClass()
{
    static const bool registered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = RelayProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kRelayClass;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

HANDLE BeginThread(unsigned(__stdcall* proc)(void*), void* context)
{
    unsigned id = 0;
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, context, 0, &id));
}

struct SThreadContext {
    std::shared_ptr<CWorkerRun> run;
    CWorkerSlot::Body body;
    std::shared_ptr<std::atomic<unsigned>> state;
    unsigned word;
};

// Clears the running flag only while it still belongs to this run.
void ClearIfCurrent(std::atomic<unsigned>& state, unsigned word)
{
    unsigned expected = word;
    state.compare_exchange_strong(expected, word & ~1u);
}

unsigned __stdcall WorkerThreadProc(void* param)
{
    SThreadContext* context = static_cast<SThreadContext*>(param);
    try {
        context->body(*context->run);
    } catch (...) {
        // No exception leaves a thread procedure; the run simply ends.
    }
    std::shared_ptr<std::atomic<unsigned>> state = context->state;
    unsigned word = context->word;
    try {
        delete context; // drops the thread's reference to the job object
    } catch (...) {
    }
    ClearIfCurrent(*state, word);
    return 0;
}

} // namespace

CWorkerRun::CWorkerRun(std::shared_ptr<std::atomic<unsigned>> state, unsigned word, HWND owner)
    : m_state(std::move(state))
    , m_word(word)
    , m_owner(owner)
    , m_cancelEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

bool CWorkerRun::IsCancelled() const { return m_state->load() != m_word; }

bool CWorkerRun::WaitCancelled(DWORD timeoutMs) const
{
    if (IsCancelled())
        return true;
    if (m_cancelEvent)
        WaitForSingleObject(m_cancelEvent.Get(), timeoutMs);
    else
        Sleep(timeoutMs);
    return IsCancelled();
}

LRESULT CWorkerRun::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (IsCancelled())
        return 0;
    HWND target = m_relay != nullptr ? m_relay : m_owner;
    if (target == nullptr)
        return 0;
    return SendMessageW(target, message, wParam, lParam);
}

LRESULT CWorkerRun::Deliver(UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>& handOver) const
{
    if (IsCancelled())
        return 0;
    if (m_relay == nullptr) {
        if (m_owner == nullptr)
            return 0;
        handOver();
        return SendMessageW(m_owner, message, wParam, lParam);
    }
    SDelivery delivery { message, wParam, lParam, &handOver };
    return SendMessageW(m_relay, DeliveryMessage(), 0, reinterpret_cast<LPARAM>(&delivery));
}

CWorkerSlot::CWorkerSlot()
    : m_state(std::make_shared<std::atomic<unsigned>>(0u))
    , m_starter(BeginThread)
{
}

CWorkerSlot::~CWorkerSlot()
{
    Stop();
    for (SRunRecord& record : m_runs) {
        // A relay of another thread cannot be destroyed here; it goes with its thread.
        if (record.run->m_relay != nullptr && IsWindow(record.run->m_relay)
            && GetWindowThreadProcessId(record.run->m_relay, nullptr) == GetCurrentThreadId())
            DestroyWindow(record.run->m_relay);
    }
}

namespace {

std::atomic<bool> g_bSlotsClosed { false };

// The open write sections and whether the process is ending.
struct SWrites {
    std::mutex lock;
    std::condition_variable ended;
    int open = 0;
    bool ending = false;
};

SWrites& Writes()
{
    static SWrites writes;
    return writes;
}

} // namespace

void CWorkerSlot::CloseAll() { g_bSlotsClosed = true; }

bool CWorkerSlot::IsClosed() { return g_bSlotsClosed; }

void CWorkerSlot::ReopenAllForTests() { g_bSlotsClosed = false; }

CWorkerWrite::CWorkerWrite()
{
    SWrites& writes = Writes();
    std::lock_guard<std::mutex> guard(writes.lock);
    m_bBegun = !writes.ending;
    if (m_bBegun)
        ++writes.open;
}

CWorkerWrite::~CWorkerWrite()
{
    if (!m_bBegun)
        return;
    SWrites& writes = Writes();
    std::lock_guard<std::mutex> guard(writes.lock);
    if (--writes.open == 0)
        writes.ended.notify_all();
}

bool CWorkerWrite::EndAll(DWORD timeoutMs)
{
    SWrites& writes = Writes();
    std::unique_lock<std::mutex> guard(writes.lock);
    writes.ending = true;
    return writes.ended.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return writes.open == 0; });
}

void CWorkerWrite::ReopenForTests()
{
    SWrites& writes = Writes();
    std::lock_guard<std::mutex> guard(writes.lock);
    writes.ending = false;
}

bool CWorkerSlot::Start(HWND owner, Body body)
{
    Prune();
    if (IsClosed())
        return false;
    unsigned current = m_state->load();
    unsigned word = 0;
    do {
        if (current & 1u)
            return false;
        word = ((current >> 1) + 1u) << 1 | 1u;
    } while (!m_state->compare_exchange_weak(current, word));

    std::shared_ptr<CWorkerRun> run(new CWorkerRun(m_state, word, owner));
    // The relay must live on the owner's thread to check the token in order
    // with Stop; an owner of another thread is sent to directly.
    if (owner != nullptr && GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId() && RegisterRelayClass()) {
        run->m_relay = CreateWindowExW(
            0, kRelayClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), &run);
    }

    SThreadContext* context = new SThreadContext { run, std::move(body), m_state, word };
    HANDLE thread = m_starter(WorkerThreadProc, context);
    if (thread == nullptr) {
        delete context;
        if (run->m_relay != nullptr)
            DestroyWindow(run->m_relay);
        ClearIfCurrent(*m_state, word);
        return false;
    }
    SRunRecord record;
    record.run = std::move(run);
    record.thread.Reset(thread);
    m_runs.push_back(std::move(record));
    return true;
}

void CWorkerSlot::Stop()
{
    unsigned current = m_state->load();
    while (!m_state->compare_exchange_weak(current, ((current >> 1) + 1u) << 1)) { }
    for (SRunRecord& record : m_runs)
        SetEvent(record.run->CancelEvent());
}

bool CWorkerSlot::IsRunning() const { return (m_state->load() & 1u) != 0; }

bool CWorkerSlot::Join(DWORD timeoutMs)
{
    // Handlers dispatched while waiting may start or prune runs of this slot,
    // so wait on handles of our own.
    std::vector<CScopedHandle> threads;
    for (SRunRecord& record : m_runs) {
        HANDLE copy = nullptr;
        if (DuplicateHandle(
                GetCurrentProcess(), record.thread.Get(), GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
            threads.emplace_back(copy);
    }
    DWORD start = GetTickCount();
    for (CScopedHandle& thread : threads) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            DWORD elapsed = GetTickCount() - start;
            left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        if (!WaitDispatchingSent(thread.Get(), left))
            return false;
    }
    Prune();
    return true;
}

bool CWorkerSlot::IsIdle() const
{
    for (const SRunRecord& record : m_runs) {
        if (WaitForSingleObject(record.thread.Get(), 0) != WAIT_OBJECT_0)
            return false;
    }
    return true;
}

void CWorkerSlot::Prune()
{
    for (size_t i = 0; i < m_runs.size();) {
        if (WaitForSingleObject(m_runs[i].thread.Get(), 0) != WAIT_OBJECT_0) {
            ++i;
            continue;
        }
        // The thread has ended, so nothing can be on its way to the relay.
        if (m_runs[i].run->m_relay != nullptr)
            DestroyWindow(m_runs[i].run->m_relay);
        m_runs.erase(m_runs.begin() + i);
    }
}

bool WaitDispatchingSent(HANDLE handle, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            DWORD elapsed = GetTickCount() - start;
            left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        // MWMO_INPUTAVAILABLE: also wake for a sent message that was already
        // waiting before this call.
        DWORD result = MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            return false;
        // Peeking handles the pending sent messages; nothing posted is removed.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
