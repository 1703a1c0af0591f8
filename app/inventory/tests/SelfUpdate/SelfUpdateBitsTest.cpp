// Download jobs in the system's BITS against a loopback HTTP peer. The jobs
// live in the BITS service as long as the wineserver, so every test cancels
// the product's jobs before and after it.
#include <winsock2.h>

#include "inventory/selfupdate/SelfUpdater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "SelfUpdateFixture.h"
#include "foundation/StrFormat.h"
#include "inventory/store/QlbRegistryManager.h"
#include "TestServer.h"

namespace {

const wchar_t kOwnJob[] = L"QuellbrookJob_15_0_1962";
const wchar_t kOlderJob[] = L"QuellbrookJob_14_0_1";
const wchar_t kOtherJob[] = L"OtherProductJob";

} // namespace

class SelfUpdateBitsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Packages are fetched only while a signer is expected.
        SetSigner(L"0123456789ABCDEF0123456789ABCDEF01234567");
        ASSERT_TRUE(m_jobs.IsReady()) << "no background copy manager";
        CancelTestJobs();
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        PurgeFinishedJobs();
    }

    // BITS keeps completed and cancelled jobs in its list until its transfer
    // thread next wakes up; one short download of another product wakes it,
    // so no completed own job of an earlier test counts as active here.
    void PurgeFinishedJobs()
    {
        ASSERT_TRUE(Serve("/pkg/purge.bin", "purge"));
        CScopedComPtr<IBackgroundCopyJob> job = m_jobs.Create(kOtherJob, Url("/pkg/purge.bin"), TempFile(L"purge.bin"));
        ASSERT_TRUE(job);
        ASSERT_TRUE(CBitsJobs::WaitForState(job.Get(), BG_JOB_STATE_TRANSFERRED));
        job->Cancel();
    }

    void TearDown() override
    {
        // Held downloads end first: under Wine cancelling a job whose peer
        // holds the data back takes the whole receive time-out. Then waiting
        // threads return, and nothing is left over.
        for (const std::string& path : m_held)
            Release(path.c_str());
        CancelTestJobs();
        JoinThreads();
        CancelTestJobs();
    }

    static void SetSigner(const std::wstring& signer)
    {
        ASSERT_TRUE(CQlbRegistryManager().WriteString(
            SET_UPDATESIGNER, signer, static_cast<DWORD>((signer.size() + 1) * sizeof(wchar_t))));
    }

    void CancelTestJobs()
    {
        m_jobs.CancelAll(L"Quellbrook");
        m_jobs.CancelAll(kOtherJob);
    }

    bool Serve(const char* path, const char* content, bool hold = false)
    {
        if (hold)
            m_held.push_back(path);
        // A held download waits at the gate named after its path.
        return m_server.Control(std::string("{\"op\": \"files\", \"files\": {") + JsonQuote(path) + ": {\"content\": "
            + JsonQuote(content) + (hold ? ", \"hold\": " + JsonQuote(path) : std::string()) + "}}}");
    }
    bool Release(const char* path)
    {
        return m_server.Control(std::string("{\"op\": \"release\", \"gate\": ") + JsonQuote(path) + "}");
    }
    std::wstring Url(const char* path) const { return FromUtf8(m_server.Url(path)); }
    std::wstring TempFile(const wchar_t* name) const { return m_temp.Folder().File(name); }

    void RunInThread(std::function<void()> body) { m_threads.emplace_back(std::move(body)); }
    void JoinThreads()
    {
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    // The states of the own jobs that are not done, in list order (BITS
    // drops cancelled and completed jobs from its list only later).
    std::vector<BG_JOB_STATE> OwnStates()
    {
        std::vector<BG_JOB_STATE> live;
        for (BG_JOB_STATE state : m_jobs.States(kOwnJob)) {
            if (state != BG_JOB_STATE_CANCELLED && state != BG_JOB_STATE_ACKNOWLEDGED)
                live.push_back(state);
        }
        return live;
    }
    // BITS transfers one job at a time: while another product's download is
    // held in transfer, jobs made later stay queued.
    CScopedComPtr<IBackgroundCopyJob> HoldTheQueue()
    {
        EXPECT_TRUE(Serve("/pkg/blocker.bin", "blocker", true));
        CScopedComPtr<IBackgroundCopyJob> blocker
            = m_jobs.Create(kOtherJob, Url("/pkg/blocker.bin"), TempFile(L"blocker.bin"));
        EXPECT_TRUE(blocker && CBitsJobs::WaitForState(blocker.Get(), BG_JOB_STATE_TRANSFERRING));
        return blocker;
    }

    bool OwnJobIn(BG_JOB_STATE state)
    {
        return WaitFor(
            [&] {
                std::vector<BG_JOB_STATE> states = OwnStates();
                return states.size() == 1 && states[0] == state;
            },
            30000);
    }

    CScopedRegistryOverride m_hkcu;
    CScopedTempVariable m_temp;
    CTestServer m_server;
    CBitsJobs m_jobs;
    std::vector<std::string> m_held;
    std::vector<std::thread> m_threads;
};

TEST_F(SelfUpdateBitsTest, OwnJobDownloadsThePackageIntoTemp)
{
    ASSERT_TRUE(Serve("/pkg/QuellbrookSetup.msi", "package bytes", true));
    const std::wstring url = Url("/pkg/QuellbrookSetup.msi");
    const std::wstring local = CSelfUpdater::GetTempFolder() + L"\\" + CSelfUpdater::GetFileNameFromUrl(url);
    EXPECT_EQ(TempFile(L"QuellbrookSetup.msi"), local);
    std::atomic<int> outcome { -1 };
    RunInThread([&] {
        CSelfUpdater updater;
        outcome = updater.InitBits() ? updater.StartDownload(url, local) : -2;
    });

    // While the peer holds the rest back, the job of the own name is in
    // transfer and counts as active.
    ASSERT_TRUE(OwnJobIn(BG_JOB_STATE_TRANSFERRING));
    CSelfUpdater watcher;
    ASSERT_TRUE(watcher.InitBits());
    EXPECT_TRUE(watcher.IsDownloadActive());
    EXPECT_EQ(-1, outcome.load());

    ASSERT_TRUE(Release("/pkg/QuellbrookSetup.msi"));
    JoinThreads();
    EXPECT_EQ(TRUE, outcome.load());
    EXPECT_EQ("package bytes", ReadWholeFile(local));
}

TEST_F(SelfUpdateBitsTest, FailedJobsAreNotActiveAndOnlyTheProductsAreCancelled)
{
    CSelfUpdater idle; // not initialised: no job is asked about or made
    std::wstring file = L"unchanged";
    EXPECT_FALSE(idle.IsDownloadActive());
    EXPECT_FALSE(idle.WaitForDownload(file));
    EXPECT_FALSE(idle.StartDownload(Url("/pkg/x.msi"), TempFile(L"x.msi")));
    EXPECT_EQ(L"unchanged", file);
    EXPECT_TRUE(OwnStates().empty());

    CSelfUpdater updater;
    ASSERT_TRUE(updater.InitBits());
    const std::wstring local = TempFile(L"QuellbrookSetup.msi");
    EXPECT_FALSE(updater.StartDownload(Url("/missing/QuellbrookSetup.msi"), local)); // 404
    EXPECT_EQ(std::vector<BG_JOB_STATE> { BG_JOB_STATE_ERROR }, OwnStates());
    EXPECT_FALSE(updater.IsDownloadActive());
    EXPECT_FALSE(FileExists(local));

    CScopedComPtr<IBackgroundCopyJob> older = m_jobs.Create(kOlderJob, Url("/missing/old.msi"), TempFile(L"old.msi"));
    CScopedComPtr<IBackgroundCopyJob> other = m_jobs.Create(kOtherJob, Url("/missing/other.msi"), TempFile(L"o.msi"));
    ASSERT_TRUE(older && other);
    ASSERT_TRUE(CBitsJobs::WaitForState(older.Get(), BG_JOB_STATE_ERROR));
    ASSERT_TRUE(CBitsJobs::WaitForState(other.Get(), BG_JOB_STATE_ERROR));

    // The failed own job names its file but delivers nothing.
    EXPECT_FALSE(updater.WaitForDownload(file));
    EXPECT_EQ(local, file);

    updater.CancelFailedJobs();
    EXPECT_TRUE(OwnStates().empty());
    EXPECT_EQ(BG_JOB_STATE_CANCELLED, CBitsJobs::State(older.Get()));
    EXPECT_EQ(BG_JOB_STATE_ERROR, CBitsJobs::State(other.Get()));
    EXPECT_FALSE(updater.IsDownloadActive());
}

TEST_F(SelfUpdateBitsTest, NothingIsFetchedWithoutASignerOrFromAnAddressThatIsNoHttpOne)
{
    ASSERT_TRUE(Serve("/pkg/QuellbrookSetup.msi", "package bytes"));
    const std::wstring local = TempFile(L"QuellbrookSetup.msi");
    CSelfUpdater updater;
    ASSERT_TRUE(updater.InitBits());

    SetSigner(L""); // and the test build names none
    EXPECT_FALSE(updater.StartDownload(Url("/pkg/QuellbrookSetup.msi"), local));
    EXPECT_TRUE(OwnStates().empty());

    SetSigner(L"0123456789ABCDEF0123456789ABCDEF01234567");
    const std::wstring httpUrl = Url("/pkg/QuellbrookSetup.msi");
    const std::wstring hostAndPath = httpUrl.substr(httpUrl.find(L"//") + 2);
    for (const std::wstring& url :
        { L"file://" + hostAndPath, std::wstring(L"\\\\127.0.0.1\\share\\QuellbrookSetup.msi") }) {
        SCOPED_TRACE(testing::PrintToString(url));
        EXPECT_FALSE(updater.StartDownload(url, local));
        EXPECT_TRUE(OwnStates().empty());
    }
    EXPECT_FALSE(FileExists(local));
    for (const SLoggedRequest& request : m_server.Requests())
        EXPECT_EQ(std::string::npos, request.RequestLine().find("QuellbrookSetup")) << request.RequestLine();
}

TEST_F(SelfUpdateBitsTest, CancelledJobOrStoppedWaiterEndsTheWait)
{
    CScopedComPtr<IBackgroundCopyJob> blocker = HoldTheQueue();
    ASSERT_TRUE(blocker);
    ASSERT_TRUE(Serve("/pkg/QuellbrookSetup.msi", "package bytes"));
    const std::wstring url = Url("/pkg/QuellbrookSetup.msi");
    const std::wstring local = TempFile(L"QuellbrookSetup.msi");

    // Cancelled by someone else while it waits.
    std::atomic<int> outcome { -1 };
    RunInThread([&] {
        CSelfUpdater updater;
        outcome = updater.InitBits() ? updater.StartDownload(url, local) : -2;
    });
    ASSERT_TRUE(OwnJobIn(BG_JOB_STATE_QUEUED));
    m_jobs.CancelAll(kOwnJob);
    JoinThreads();
    EXPECT_EQ(FALSE, outcome.load());
    CSelfUpdater watcher;
    ASSERT_TRUE(watcher.InitBits());
    EXPECT_FALSE(watcher.IsDownloadActive());

    // The waiting thread is being stopped: the wait ends, the job goes on.
    CScopedHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(stop.IsValid());
    outcome = -1;
    RunInThread([&] {
        CSelfUpdater updater(stop.Get());
        outcome = updater.InitBits() ? updater.StartDownload(url, local) : -2;
    });
    ASSERT_TRUE(OwnJobIn(BG_JOB_STATE_QUEUED));
    SetEvent(stop.Get());
    JoinThreads();
    EXPECT_EQ(FALSE, outcome.load());
    EXPECT_EQ(std::vector<BG_JOB_STATE> { BG_JOB_STATE_QUEUED }, OwnStates());
    EXPECT_TRUE(watcher.IsDownloadActive());
}

TEST_F(SelfUpdateBitsTest, OlderVersionsJobIsWaitedForBeforeTheOwnPackageIsReturned)
{
    ASSERT_TRUE(Serve("/pkg/QuellbrookSetup.msi", "new package"));
    ASSERT_TRUE(Serve("/pkg/other.bin", "other product"));
    ASSERT_TRUE(Serve("/pkg/QuellbrookOld.msi", "old package", true));
    const std::wstring ownFile = TempFile(L"QuellbrookSetup.msi");
    const std::wstring otherFile = TempFile(L"other.bin");
    const std::wstring olderFile = TempFile(L"QuellbrookOld.msi");

    // BITS transfers one job at a time: the own and the unrelated job finish
    // first, then the older version's job stays in transfer.
    CScopedComPtr<IBackgroundCopyJob> own = m_jobs.Create(kOwnJob, Url("/pkg/QuellbrookSetup.msi"), ownFile);
    ASSERT_TRUE(own);
    ASSERT_TRUE(CBitsJobs::WaitForState(own.Get(), BG_JOB_STATE_TRANSFERRED));
    CScopedComPtr<IBackgroundCopyJob> other = m_jobs.Create(kOtherJob, Url("/pkg/other.bin"), otherFile);
    ASSERT_TRUE(other);
    ASSERT_TRUE(CBitsJobs::WaitForState(other.Get(), BG_JOB_STATE_TRANSFERRED));
    CScopedComPtr<IBackgroundCopyJob> older = m_jobs.Create(kOlderJob, Url("/pkg/QuellbrookOld.msi"), olderFile);
    ASSERT_TRUE(older);
    ASSERT_TRUE(CBitsJobs::WaitForState(older.Get(), BG_JOB_STATE_TRANSFERRING));

    std::atomic<int> outcome { -1 };
    std::wstring found;
    RunInThread([&] {
        CSelfUpdater updater;
        outcome = updater.InitBits() ? updater.WaitForDownload(found) : -2;
    });
    // The older job cannot end before the peer lets it, so neither can the wait.
    EXPECT_EQ(-1, outcome.load());
    ASSERT_TRUE(Release("/pkg/QuellbrookOld.msi"));
    JoinThreads();

    EXPECT_EQ(TRUE, outcome.load());
    EXPECT_EQ(ownFile, found);
    EXPECT_EQ("new package", ReadWholeFile(ownFile));
    // Only a wait that completed the older job puts its file in place.
    EXPECT_EQ("old package", ReadWholeFile(olderFile));
    // Another product's job is left as it was.
    EXPECT_EQ(BG_JOB_STATE_TRANSFERRED, CBitsJobs::State(other.Get()));
    EXPECT_FALSE(FileExists(otherFile));
}

TEST_F(SelfUpdateBitsTest, FinishedOwnJobNamesThePackageThoughAnotherOwnJobFailed)
{
    ASSERT_TRUE(Serve("/pkg/QuellbrookSetup.msi", "new package"));
    // Both orders of making them, so the failed job is listed after the
    // finished one in either order of the list.
    for (bool finishedFirst : { true, false }) {
        SCOPED_TRACE(finishedFirst ? "finished job made first" : "failed job made first");
        const std::wstring finishedFile = TempFile(finishedFirst ? L"QuellbrookA.msi" : L"QuellbrookB.msi");
        CScopedComPtr<IBackgroundCopyJob> finished;
        CScopedComPtr<IBackgroundCopyJob> failed;
        for (int step = 0; step < 2; ++step) {
            if ((step == 0) == finishedFirst) {
                finished = m_jobs.Create(kOwnJob, Url("/pkg/QuellbrookSetup.msi"), finishedFile);
                ASSERT_TRUE(finished && CBitsJobs::WaitForState(finished.Get(), BG_JOB_STATE_TRANSFERRED));
            } else {
                failed = m_jobs.Create(kOwnJob, Url("/missing/QuellbrookSetup.msi"), TempFile(L"QuellbrookGone.msi"));
                ASSERT_TRUE(failed && CBitsJobs::WaitForState(failed.Get(), BG_JOB_STATE_ERROR));
            }
        }

        CSelfUpdater updater;
        ASSERT_TRUE(updater.InitBits());
        std::wstring found;
        EXPECT_TRUE(updater.WaitForDownload(found));
        EXPECT_EQ(finishedFile, found);
        EXPECT_EQ("new package", ReadWholeFile(found));

        // Nothing of this round counts in the next.
        CancelTestJobs();
        DeleteFileW(finishedFile.c_str());
        PurgeFinishedJobs();
    }
}

TEST_F(SelfUpdateBitsTest, RefusedPackageCancelsTheOwnJob)
{
    // A package of the own name lies in TEMP while the own job still waits.
    CScopedComPtr<IBackgroundCopyJob> blocker = HoldTheQueue();
    ASSERT_TRUE(blocker);
    ASSERT_TRUE(Serve("/pkg/QuellbrookSetup.msi", "package bytes"));
    ASSERT_TRUE(m_temp.Folder().WriteFile(L"QuellbrookSetup.msi", "unsigned package"));
    CScopedComPtr<IBackgroundCopyJob> own
        = m_jobs.Create(kOwnJob, Url("/pkg/QuellbrookSetup.msi"), TempFile(L"QuellbrookSetup.msi"));
    ASSERT_TRUE(own);
    ASSERT_TRUE(OwnJobIn(BG_JOB_STATE_QUEUED));

    CSelfUpdater updater;
    ASSERT_TRUE(updater.InitBits());
    updater.SetVerifier([](const std::wstring&, HANDLE) {
        CQlbResult verdict;
        QLB_SET_ERROR(verdict, static_cast<int>(TRUST_E_NOSIGNATURE), L"not signed", L"Test");
        return verdict;
    });
    EXPECT_FALSE(updater.Install(TempFile(L"QuellbrookSetup.msi"), 0, true));
    EXPECT_FALSE(FileExists(TempFile(L"QuellbrookSetup.msi")));
    EXPECT_TRUE(OwnStates().empty());
    EXPECT_FALSE(updater.IsDownloadActive());
}
