/*
 * Checks the plan of work that a collecting thread hands to an executing one, and the queue
 * between them. Each step appended to a plan adds a weight for its kind, and the total is the
 * measure of progress. A plan without a component marks the end of the work. The queue gives plans
 * out in the order they were pushed, and a pop waits for one, with or without a time limit.
 */
#include "installer/setup/work/InstallWorkContent.h"
#include "installer/setup/work/InstallWorkContentQueue.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// A made-up address that must not be dereferenced. It just has to differ from null, which would
// mark the end of the work.
InstallComponent* const someComponent = reinterpret_cast<InstallComponent*>(0x10);

TEST(InstallWorkContent, EachKindOfStepAddsItsWeight)
{
    InstallWorkContent work(someComponent);
    work.m_lstFiles1.append({"src/a.dll", "tgt/a.dll"});
    work.m_lstDirs1.append("tgt/");
    work.m_lstDlls.append("tgt/a.dll");
    work.m_lstUninstallEntries.append(UninstallEntry());
    // A file pair weighs 3, a folder 1, a module 15 and an uninstall entry 5: 3 + 1 + 15 + 5 = 24.
    EXPECT_EQ(work.totalWeight(), 24);

    // A folder appended twice is kept twice and weighs twice, so the total goes from 24 to 25.
    work.m_lstDirs1.append("tgt/");
    EXPECT_EQ(work.m_lstDirs1.items().size(), 2);
    EXPECT_EQ(work.totalWeight(), 25);
}

TEST(InstallWorkContent, EveryListCountsTowardsTheTotal)
{
    InstallWorkContent work(someComponent);
    const WorkFilePair pair{"a", "b"};
    work.m_lstFiles1.append(pair);
    work.m_lstDirs1.append("d");
    work.m_lstDlls.append("x.dll");
    work.m_lstUninstallEntries.append({});
    work.m_lstInstallDirs.append(pair);
    work.m_lstRegKeys.append(pair);
    work.m_lstRegValues.append({});
    work.m_lstFiles2.append(pair);
    work.m_lstDirs2.append("d");
    work.m_lstFiles3.append(pair);
    work.m_lstDirs3.append("d");
    work.m_lstFiles4.append(pair);
    work.m_lstDirs4.append("d");
    // One item in each of the 13 lists, 45 in all. A list left out of the total would make the sum
    // too small.
    EXPECT_EQ(work.totalWeight(), 3 + 1 + 15 + 5 + 3 + 3 + 3 + 3 + 1 + 3 + 1 + 3 + 1);
    EXPECT_FALSE(work.isEndOfWork());
    EXPECT_TRUE(InstallWorkContent(nullptr).isEndOfWork());
}

TEST(InstallWorkContentQueue, AWaitingPopTakesWhatAnotherThreadPushes)
{
    InstallWorkContentQueue queue;
    auto plan = std::make_shared<InstallWorkContent>(someComponent);
    auto end = std::make_shared<InstallWorkContent>(nullptr);
    // std::launch::async forces a thread of its own. A deferred call would run inside get and not
    // wait beside the pushes.
    std::future<InstallWorkContentQueue::Item> taken =
        std::async(std::launch::async, [&queue] { return queue.pop(); });
    queue.push(plan);
    queue.push(end);
    EXPECT_EQ(taken.get(), plan);
    // The limit turns a lost item into a failed test instead of one that hangs.
    EXPECT_EQ(queue.pop(std::chrono::seconds(10)), end);
}

TEST(InstallWorkContentQueue, APopWithALimitOnAnEmptyQueueGivesNothing)
{
    InstallWorkContentQueue queue;
    // Running out of time is reported by a null item, which differs from the end mark: that is a
    // real plan without a component.
    EXPECT_EQ(queue.pop(std::chrono::milliseconds(20)), nullptr);
}

} // namespace
